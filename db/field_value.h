// A field's value as the programs see it: Null or a number, text, Boolean or date.
#pragma once

#include <string>

namespace db {

class FieldValue {
 public:
  enum class Kind { Null, Integer, Real, Text, Boolean, Date };

  FieldValue() = default;  // Null
  static FieldValue Null() { return {}; }
  static FieldValue Integer(long long v);
  static FieldValue Real(double v);
  static FieldValue Text(std::string v);
  static FieldValue Boolean(bool v);
  // A date as an OLE automation date: days since 30 December 1899, time as the fraction.
  static FieldValue Date(double oleDate);

  Kind kind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::Null; }

  // Conversions as the programs made them; Null gives empty text, 0 and false.
  std::string AsText() const;
  long long AsInteger() const;
  double AsReal() const;
  bool AsBoolean() const;

  bool operator==(const FieldValue&) const = default;

 private:
  Kind kind_ = Kind::Null;
  long long integer_ = 0;
  double real_ = 0;
  std::string text_;
};

}  // namespace db
