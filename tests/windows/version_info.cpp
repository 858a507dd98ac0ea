// Prints what Windows shows of a program's version in its Properties, a
// line each: the file's and the product's version from the resource's
// fixed part, the language and code page of its texts (the first of its
// translations, by which Windows finds them), then each text named, found
// as Windows finds it. For the Windows comparison: SOLDEK.EXE's version
// resource.
//
//   version_info.exe PROGRAM NAME...
//
// Ends with 1 when the program has no version resource or lacks a text.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2) {
        return 2;
    }
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(argv[1], &ignored);
    std::vector<char> resource(size);
    if (size == 0 || GetFileVersionInfoA(argv[1], 0, size, resource.data()) == 0) {
        return 1;
    }
    void* value = nullptr;
    UINT length = 0;
    if (VerQueryValueA(resource.data(), "\\", &value, &length) == 0 || length < sizeof(VS_FIXEDFILEINFO)) {
        return 1;
    }
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    const auto print_version = [](DWORD high, DWORD low) {
        std::printf("%lu.%lu.%lu.%lu\n", high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF);
    };
    print_version(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    print_version(fixed->dwProductVersionMS, fixed->dwProductVersionLS);
    struct Translation {
        WORD language;
        WORD code_page;
    };
    if (VerQueryValueA(resource.data(), "\\VarFileInfo\\Translation", &value, &length) == 0 ||
        length < sizeof(Translation)) {
        return 1;
    }
    const auto* translation = static_cast<const Translation*>(value);
    char block[9];
    std::snprintf(block, sizeof block, "%04X%04X", translation->language, translation->code_page);
    std::printf("%s\n", block);
    for (int i = 2; i < argc; ++i) {
        const std::string path = std::string("\\StringFileInfo\\") + block + "\\" + argv[i];
        if (VerQueryValueA(resource.data(), path.c_str(), &value, &length) == 0 || length == 0) {
            return 1;
        }
        std::printf("%s\n", static_cast<const char*>(value));
    }
    return 0;
}
