// A program's arguments, in the Windows convention: "/name" or "/name:value", the name's letter
// case ignored (/SILENCIOSO is /silencioso). A value holding spaces is quoted as a whole
// argument ("/ubicacion:D:\Datos de Tsl\"). "/?" asks for the usage.
//
// Without arguments every program runs as it always has; the arguments exist for administrators
// who set up many machines from scripts.
#pragma once

#include <string>
#include <vector>

struct ArgumentSyntax {
  const char* name;  // without the slash, in lower case
  bool takesValue;
};

struct ProgramArguments {
  bool usageAsked = false;  // "/?"
  std::vector<std::pair<std::string, std::string>> given;  // name (lower case), value

  bool Has(const std::string& name) const;
  // The value given for the name; empty when it was not given.
  std::string Value(const std::string& name) const;
};

// The program's own arguments (argv without the program), as Windows splits its command line.
std::vector<std::string> CommandLineArguments();

// Reads the words against the names the program knows. False with a Spanish sentence in
// `error` for the first word that cannot be read: not an argument, an unknown or repeated name,
// a value missing, given where none is taken or holding a quote (a quoted folder that ends with
// a backslash swallows the words after it), or "/?" together with other words. The words that
// could be read are in `arguments` even then, so that a bad line can still find its record.
bool ParseArguments(const std::vector<std::string>& words, const std::vector<ArgumentSyntax>& known,
                    ProgramArguments& arguments, std::string& error);
