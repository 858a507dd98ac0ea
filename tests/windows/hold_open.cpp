// Holds a file open, as another program that uses it would, until a second
// file appears; makes a third once the file is held. For the Windows
// comparison: SOLDEK.EXE's configuration file, busy while the program runs.
//
//   hold_open.exe alone|shared FILE HELD RELEASE
//
// "alone" opens it for reading and shares it with no one; "shared" opens it
// for reading, writing and deleting, as an editor may, and shares it in
// every way.
#include <windows.h>

#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 5) {
        return 2;
    }
    const bool alone = std::strcmp(argv[1], "alone") == 0;
    const DWORD access = alone ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE | DELETE;
    const DWORD sharing = alone ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const HANDLE file =
        CreateFileA(argv[2], access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    const HANDLE held =
        CreateFileA(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        return 1;
    }
    CloseHandle(held);
    while (GetFileAttributesA(argv[4]) == INVALID_FILE_ATTRIBUTES) {
        Sleep(10);
    }
    CloseHandle(file);
    return 0;
}
