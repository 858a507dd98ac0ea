// Runs a program with its standard output into a pipe whose reading end
// is already closed, as cmd's "|" leaves it when the reader has ended, and
// prints the program's exit status. For the Windows comparison: a reader
// that has gone away, on a pipe Windows made.
//
//   closed_pipe.exe PROGRAM [ARGUMENT...]
//
// Ends with 125, printing nothing, when the program cannot be started.
#include <windows.h>

#include <cstdio>

int main()
{
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    if (CreatePipe(&reading, &writing, &inherited, 0) == 0) {
        return 125;
    }
    CloseHandle(reading);
    // The program's command line: this one's, without its own name.
    wchar_t* line = GetCommandLineW();
    for (bool quoted = false; *line != L'\0' && (quoted || *line != L' '); ++line) {
        quoted = *line == L'"' ? !quoted : quoted;
    }
    while (*line == L' ') {
        ++line;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writing;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    if (CreateProcessW(nullptr, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started) == 0) {
        return 125;
    }
    CloseHandle(writing);
    WaitForSingleObject(started.hProcess, INFINITE);
    DWORD status = 0;
    if (GetExitCodeProcess(started.hProcess, &status) == 0) {
        return 125;
    }
    std::printf("%lu\n", status);
    return 0;
}
