#include "common/command_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "base/text.h"

bool ProgramArguments::Has(const std::string& name) const {
  for (const auto& [given, value] : this->given)
    if (given == name) return true;
  return false;
}

std::string ProgramArguments::Value(const std::string& name) const {
  for (const auto& [given, value] : this->given)
    if (given == name) return value;
  return {};
}

std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> words;
  int count = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr) return words;
  for (int i = 1; i < count; ++i) words.push_back(Narrow(argv[i]));
  LocalFree(argv);
  return words;
}

bool ParseArguments(const std::vector<std::string>& words, const std::vector<ArgumentSyntax>& known,
                    ProgramArguments& arguments, std::string& error) {
  arguments = {};
  for (const std::string& word : words) {
    if (word == "/?") {
      arguments.usageAsked = true;
      continue;
    }
    if (word.size() < 2 || word[0] != '/') {
      error = "No es un argumento: " + word;
      return false;
    }
    const size_t colon = word.find(':');
    const std::string typed = word.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
    const ArgumentSyntax* syntax = nullptr;
    for (const ArgumentSyntax& candidate : known)
      if (EqualsIgnoringCase(typed, candidate.name)) syntax = &candidate;
    if (syntax == nullptr) {
      error = "Argumento desconocido: /" + typed;
      return false;
    }
    const std::string name = syntax->name;
    if (arguments.Has(name)) {
      error = "El argumento /" + name + " se repite.";
      return false;
    }
    const std::string value = colon == std::string::npos ? std::string() : word.substr(colon + 1);
    if (syntax->takesValue && value.empty()) {
      error = "El argumento /" + name + " necesita un valor: /" + name + ":valor";
      return false;
    }
    if (!syntax->takesValue && colon != std::string::npos) {
      error = "El argumento /" + name + " no lleva valor.";
      return false;
    }
    arguments.given.emplace_back(name, value);
  }
  return true;
}
