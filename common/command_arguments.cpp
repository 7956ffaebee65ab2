/*
 * Splits the process's command line into words and checks each against a caller's table of known
 * names, filling a ProgramArguments that is queried afterwards. CommandLineArguments supplies the
 * words, ParseArguments walks them and ReadWord judges one at a time. Names are stored in the
 * table's spelling, which the lookups rely on.
 */
#include "common/command_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "base/text.h"
#include "base/unique_handle.h"

// Compares exactly, so the name must be spelled as in the table; letter case was settled when the
// word was read.
bool ProgramArguments::Has(const std::string& name) const {
  for (const auto& [given, value] : this->given)
    if (given == name) return true;
  return false;
}

// Also empty for an argument that takes no value, so only Has tells whether that one was given.
std::string ProgramArguments::Value(const std::string& name) const {
  for (const auto& [given, value] : this->given)
    if (given == name) return value;
  return {};
}

std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> words;
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  const UniqueLocalMemory owned(argv);
  if (argv == nullptr) return words;
  for (int i = 1; i < count; ++i) words.push_back(Narrow(argv[i]));
  return words;
}

namespace {

// Why the word cannot be read as one of the known arguments; empty when it was read into
// `arguments`.
std::string ReadWord(const std::string& word, const std::vector<ArgumentSyntax>& known, ProgramArguments& arguments) {
  if (word.size() < 2 || word[0] != '/') return "No es un argumento: " + word;
  // Only the first colon splits: /cargar:D:\Datos gives the name cargar and the value D:\Datos.
  const size_t colon = word.find(':');
  const std::string typed = word.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
  const ArgumentSyntax* syntax = nullptr;
  for (const ArgumentSyntax& candidate : known)
    if (EqualsIgnoringCase(typed, candidate.name)) syntax = &candidate;
  if (syntax == nullptr) return "Argumento desconocido: /" + typed;
  const std::string name = syntax->name;
  if (arguments.Has(name)) return "El argumento /" + name + " se repite.";
  const std::string value = colon == std::string::npos ? std::string() : word.substr(colon + 1);
  if (syntax->takesValue && value.empty()) return "El argumento /" + name + " necesita un valor: /" + name + ":valor";
  // Tests the colon, not the value, so that "/silencioso:" is refused too.
  if (!syntax->takesValue && colon != std::string::npos) return "El argumento /" + name + " no lleva valor.";
  if (value.find('"') != std::string::npos)
    return "El valor del argumento /" + name + " contiene comillas: " + value + kLineBreak +
           "Una carpeta entre comillas no debe terminar con una barra invertida: \"/" + name + ":D:\\Datos de Tsl\".";
  arguments.given.emplace_back(name, value);
  return {};
}

}  // namespace

bool ParseArguments(const std::vector<std::string>& words, const std::vector<ArgumentSyntax>& known,
                    ProgramArguments& arguments, std::string& error) {
  arguments = {};
  error.clear();
  for (const std::string& word : words) {
    std::string unread;
    if (word == "/?") {
      arguments.usageAsked = true;
      if (words.size() > 1) unread = "El argumento /? se usa solo, sin otros argumentos.";
    } else {
      unread = ReadWord(word, known, arguments);
    }
    // Later words are still read after a failure, but the first failure's text is the one kept.
    if (error.empty()) error = unread;
  }
  return error.empty();
}
