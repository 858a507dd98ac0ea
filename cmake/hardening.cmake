# The program is hardened as Debian builds its packages: a position-
# independent executable, full RELRO with immediate binding, the stack
# protector with stack-clash checks, and fortified C library calls. All
# but the last hold for every build on Linux; the C library fortifies only
# optimised code, so fortification holds wherever the optimiser runs: every
# preset, but not a Debug build, nor one with no build type and no -O.
if(WIN32)
  return()
endif()
include(CheckPIESupported)
include(CheckCXXCompilerFlag)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
target_compile_options(soldek_build_flags INTERFACE -fstack-protector-strong)
check_cxx_compiler_flag(-fstack-clash-protection soldek_have_stack_clash)
if(soldek_have_stack_clash)
  target_compile_options(soldek_build_flags INTERFACE -fstack-clash-protection)
endif()
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i.86)$")
  check_cxx_compiler_flag(-fcf-protection soldek_have_cf_protection)
  if(soldek_have_cf_protection)
    target_compile_options(soldek_build_flags INTERFACE -fcf-protection)
  endif()
endif()
# Fortification needs the optimiser, which a Debug build does not run; the
# C library would take the flag there and silently fortify nothing.
target_compile_options(soldek_build_flags INTERFACE
  $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
target_link_options(soldek_build_flags INTERFACE -Wl,-z,relro -Wl,-z,now)
