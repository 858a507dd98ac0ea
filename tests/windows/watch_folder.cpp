// Prints the name of each file made in a folder while it watches it, a
// line each, until a file named STOP is made there; makes a second file
// once it watches. For the Windows comparison: the temporary file that
// --output makes beside the file it replaces.
//
//   watch_folder.exe FOLDER WATCHING
//
// Ends with 1 when the folder cannot be watched, 3 when STOP is there
// before the watch begins (it would never be told of).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        return 2;
    }
    const HANDLE folder =
        CreateFileA(argv[1], FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (folder == INVALID_HANDLE_VALUE) {
        return 1;
    }
    alignas(DWORD) static char changes[65536];
    OVERLAPPED overlapped{};
    overlapped.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    bool watching = false;
    for (;;) {
        ResetEvent(overlapped.hEvent);
        if (ReadDirectoryChangesW(folder, changes, sizeof changes, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME,
                                  nullptr, &overlapped, nullptr) == 0) {
            return 1;
        }
        if (!watching) {
            // A STOP made before the watch began is never told of: it is
            // looked for once the folder is watched.
            if (GetFileAttributesA((std::string(argv[1]) + "\\STOP").c_str()) != INVALID_FILE_ATTRIBUTES) {
                return 3;
            }
            const HANDLE marker =
                CreateFileA(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (marker == INVALID_HANDLE_VALUE) {
                return 1;
            }
            CloseHandle(marker);
            watching = true;
        }
        DWORD size = 0;
        if (GetOverlappedResult(folder, &overlapped, &size, TRUE) == 0) {
            return 1;
        }
        for (DWORD at = 0; size != 0;) {
            const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(changes + at);
            const int length = static_cast<int>(change->FileNameLength / sizeof(wchar_t));
            if (change->Action == FILE_ACTION_ADDED) {
                if (length == 4 && std::wcsncmp(change->FileName, L"STOP", 4) == 0) {
                    return 0;
                }
                char name[1024];
                const int bytes = WideCharToMultiByte(CP_UTF8, 0, change->FileName, length, name,
                                                      sizeof name - 1, nullptr, nullptr);
                std::printf("%.*s\n", bytes, name);
                std::fflush(stdout);
            }
            if (change->NextEntryOffset == 0) {
                break;
            }
            at += change->NextEntryOffset;
        }
    }
}
