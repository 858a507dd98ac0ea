// Starts a program with a command line exactly as given, the way cmd passes
// on what is typed, and ends with the program's status. For the Windows
// comparison: command lines that the C runtime splits into arguments one
// way and the system (CommandLineToArgvW) another. Private-use characters
// U+E000 to U+E7FF in it stand for U+D800 to U+DFFF, surrogates that alone
// are no UTF-16 and that no Unix command line can carry to a Windows program.
//
//   command_line.exe "PROGRAM ARGUMENTS..."
//
// Ends with 125 when the program cannot be started.
#include <windows.h>

#include <shellapi.h>

int main()
{
    int count = 0;
    wchar_t** const arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr || count != 2) {
        return 125;
    }
    for (wchar_t* unit = arguments[1]; *unit != L'\0'; ++unit) {
        if (*unit >= 0xE000 && *unit <= 0xE7FF) {
            *unit = static_cast<wchar_t>(*unit - 0xE000 + 0xD800);
        }
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (CreateProcessW(nullptr, arguments[1], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &started) == 0) {
        return 125;
    }
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 0;
    if (GetExitCodeProcess(started.hProcess, &status) == 0) {
        return 125;
    }
    return static_cast<int>(status);
}
