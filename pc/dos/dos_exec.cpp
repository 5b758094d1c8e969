// Running a program (4Bh). "\COMMAND.COM" stands for the POSIX shell; a tail "/C line"
// hands that line to the interpreter with every word it would act on quoted, so a file
// name inside the line is only ever a word.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "pc/cp437.h"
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
  return ch == '.' || ch == '_' || ch == '-' || ch == '+' || ch == ',' || ch == '/' || ch == ':';
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// "\COMMAND.COM", with or without drive and directories, names the command interpreter.
bool isCommandInterpreter(std::string_view program) {
  if (program.find('/') != std::string_view::npos) return false;
  const size_t slash = program.find_last_of("\\:");
  const std::string_view name =
      slash == std::string_view::npos ? program : program.substr(slash + 1);
  return sameIgnoringCase(name, "COMMAND.COM");
}

// The line after a leading "/C", or false when the tail has none.
bool commandLine(std::string_view tail, std::string_view& line) {
  size_t at = 0;
  while (at < tail.size() && isBlank(tail[at])) ++at;
  if (tail.size() - at < 2 || tail[at] != '/' || upper(tail[at + 1]) != 'C') return false;
  line = tail.substr(at + 2);
  return true;
}

bool isExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// DOS names programs without regard to case: a program name that PATH does not hold as
// spelled becomes the first executable file of a PATH directory whose name matches in
// any case, with that directory, so "PULS" runs an installed "puls". Names with a "/",
// and names PATH holds as spelled, stay as they are; only absolute directories are
// searched, never the current one.
std::string programInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (name.empty() || name.find('/') != std::string::npos || !path) return name;
  std::vector<std::string> directories;
  for (std::string_view rest = path;;) {
    const size_t colon = rest.find(':');
    directories.emplace_back(rest.substr(0, colon));
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  for (const std::string& directory : directories) {
    if (isExecutableFile((directory.empty() ? "." : directory) + "/" + name)) return name;
  }
  for (const std::string& directory : directories) {
    if (directory.empty() || directory[0] != '/') continue;
    DIR* listing = ::opendir(directory.c_str());
    if (!listing) continue;
    std::string found;
    while (const dirent* entry = ::readdir(listing)) {
      if (!sameIgnoringCase(entry->d_name, name)) continue;
      const std::string candidate = directory + "/" + entry->d_name;
      if (isExecutableFile(candidate)) {
        found = candidate;
        break;
      }
    }
    ::closedir(listing);
    if (!found.empty()) return found;
  }
  return name;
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
  struct sigaction interrupt_ {
  }, quit_{}, child_{};
};

// The words each as the shell takes them literally.
std::string quotedWords(const std::vector<std::string>& lineWords) {
  std::string result;
  for (const std::string& word : lineWords) {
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

}  // namespace

std::string shellQuotedLine(std::string_view line) { return quotedWords(words(line)); }

int Dos::exec(std::string_view program, std::string_view commandTail, int& exitCode) {
  if (program.empty()) return kDosFileNotFound;
  // Arguments end at a NUL: a name or tail holding one cannot be passed on whole.
  if (program.find('\0') != std::string_view::npos ||
      commandTail.find('\0') != std::string_view::npos) {
    return kDosInvalidParameter;
  }
  // The program's text is code page 437; Linux programs read UTF-8.
  const std::string programText = cp437TextToUtf8(program);
  const std::string tailText = cp437TextToUtf8(commandTail);
  program = programText;
  commandTail = tailText;
  const bool interpreter = isCommandInterpreter(program);
  std::vector<std::string> arguments;
  arguments.emplace_back(interpreter ? "/bin/sh" : programInPath(std::string(program)));
  std::string_view line;
  if (commandLine(commandTail, line)) {
    arguments.emplace_back(interpreter ? "-c" : "/C");
    std::vector<std::string> lineWords = words(line);
    if (interpreter && !lineWords.empty()) lineWords[0] = programInPath(lineWords[0]);
    arguments.push_back(quotedWords(lineWords));
  } else {
    for (std::string& word : words(commandTail)) arguments.push_back(std::move(word));
  }

  int error = 0;
  {
    SignalsWhileWaiting signals;
    error = host().childRunner().run(arguments, exitCode);
  }
  return error == 0 ? kDosOk : dosErrorFromErrno(error);
}

}  // namespace pc
