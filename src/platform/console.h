#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kavelin {

// The program's arguments without its name, as UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Whether options may also be written the Windows way ("/?").
bool AcceptsSlashOptions();

// Shows a text for someone who asked at a command prompt: on standard output
// (or error), and on Windows, where a window program has no console of its
// own, in the console it was started from, or else in a message box, as
// `boxText` where it is given (a box's letters are not all of one width).
void ShowConsoleText(const std::string& text, bool isError, const std::string& boxText = {});

// Where lines for the one who started the program go when it shows no
// window: standard output, and on Windows, where a window program has no
// console of its own, the console it was started from unless standard output
// was redirected.
std::ostream& ConsoleOutput();

// Opens the null device on each of standard input, output and error that is
// closed, so that no file opened later takes its number.
void MakeStandardStreamsValid();
// A reader of standard output that goes away (kavelin | head -n 1), or a
// file that grows past a size limit, must not end the program in the middle
// of its work: writes then just fail, and are told.
void IgnoreClosedOutput();

// Who runs the program, and where: for the first line of a log file.
std::string UserName();
std::string MachineName();
// This process's number, as the system gives it.
unsigned ProcessNumber();

}  // namespace kavelin
