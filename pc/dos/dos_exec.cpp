// Running a program (4Bh). "\COMMAND.COM" stands for the POSIX shell; a tail "/C line"
// hands that line to the interpreter with every word it would act on quoted, so a file
// name inside the line is only ever a word.
#include <signal.h>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/host.h"

namespace pc {

namespace {

char upper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }

bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> result;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && isBlank(text[at])) ++at;
    const size_t start = at;
    while (at < text.size() && !isBlank(text[at])) ++at;
    if (at > start) result.emplace_back(text.substr(start, at - start));
  }
  return result;
}

// Characters the shell takes literally wherever they stand in a word.
bool isPlainForShell(char ch) {
  if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) {
    return true;
  }
  return ch == '.' || ch == '_' || ch == '-' || ch == '+' || ch == ',' || ch == '/' ||
         ch == ':';
}

// "\COMMAND.COM", with or without drive and directories, names the command interpreter.
bool isCommandInterpreter(std::string_view program) {
  if (program.find('/') != std::string_view::npos) return false;
  const size_t slash = program.find_last_of("\\:");
  const std::string_view name =
      slash == std::string_view::npos ? program : program.substr(slash + 1);
  constexpr std::string_view kInterpreter = "COMMAND.COM";
  if (name.size() != kInterpreter.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (upper(name[i]) != kInterpreter[i]) return false;
  }
  return true;
}

// The line after a leading "/C", or false when the tail has none.
bool commandLine(std::string_view tail, std::string_view& line) {
  size_t at = 0;
  while (at < tail.size() && isBlank(tail[at])) ++at;
  if (tail.size() - at < 2 || tail[at] != '/' || upper(tail[at + 1]) != 'C') return false;
  line = tail.substr(at + 2);
  return true;
}

// SIGINT and SIGQUIT go to the child alone while the parent waits, as with system(); an
// ignored SIGCHLD would let the kernel reap the child before waitpid sees it.
class SignalsWhileWaiting {
 public:
  SignalsWhileWaiting() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &interrupt_);
    sigaction(SIGQUIT, &ignore, &quit_);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGCHLD, &standard, &child_);
  }
  ~SignalsWhileWaiting() {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
    sigaction(SIGCHLD, &child_, nullptr);
  }
  SignalsWhileWaiting(const SignalsWhileWaiting&) = delete;
  SignalsWhileWaiting& operator=(const SignalsWhileWaiting&) = delete;

 private:
  struct sigaction interrupt_ {}, quit_ {}, child_ {};
};

}  // namespace

std::string shellQuotedLine(std::string_view line) {
  std::string result;
  for (const std::string& word : words(line)) {
    if (!result.empty()) result += ' ';
    bool plain = true;
    for (char ch : word) plain = plain && isPlainForShell(ch);
    if (plain) {
      result += word;
      continue;
    }
    result += '\'';
    for (char ch : word) {
      if (ch == '\'') {
        result += "'\\''";
      } else {
        result += ch;
      }
    }
    result += '\'';
  }
  return result;
}

int Dos::exec(std::string_view program, std::string_view commandTail, int& exitCode) {
  if (program.empty()) return kDosFileNotFound;
  // Arguments end at a NUL: a name or tail holding one cannot be passed on whole.
  if (program.find('\0') != std::string_view::npos ||
      commandTail.find('\0') != std::string_view::npos) {
    return kDosInvalidParameter;
  }
  const bool interpreter = isCommandInterpreter(program);
  std::vector<std::string> arguments;
  arguments.emplace_back(interpreter ? "/bin/sh" : std::string(program));
  std::string_view line;
  if (commandLine(commandTail, line)) {
    arguments.emplace_back(interpreter ? "-c" : "/C");
    arguments.push_back(shellQuotedLine(line));
  } else {
    for (std::string& word : words(commandTail)) arguments.push_back(std::move(word));
  }

  int error = 0;
  {
    SignalsWhileWaiting signals;
    error = host().runProgram(arguments, exitCode);
  }
  return error == 0 ? kDosOk : dosErrorFromErrno(error);
}

}  // namespace pc
