/*
 * Holds one value under a tag, kind_, and converts it on request. Each factory fills the tag and
 * one storage member: Booleans share integer_ with integers, and dates share real_ with reals. The
 * other members keep their defaults, so the defaulted == compares equal values as equal, while
 * Integer(1) and Boolean(true) differ by tag.
 */
#include "db/field_value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace db {

FieldValue FieldValue::Integer(long long v) {
  FieldValue f;
  f.kind_ = Kind::Integer;
  f.integer_ = v;
  return f;
}

FieldValue FieldValue::Real(double v) {
  FieldValue f;
  f.kind_ = Kind::Real;
  f.real_ = v;
  return f;
}

FieldValue FieldValue::Text(std::string v) {
  FieldValue f;
  f.kind_ = Kind::Text;
  f.text_ = std::move(v);
  return f;
}

FieldValue FieldValue::Boolean(bool v) {
  FieldValue f;
  f.kind_ = Kind::Boolean;
  f.integer_ = v ? 1 : 0;
  return f;
}

FieldValue FieldValue::Date(double oleDate) {
  FieldValue f;
  f.kind_ = Kind::Date;
  f.real_ = oleDate;
  return f;
}

std::string FieldValue::AsText() const {
  switch (kind_) {
    case Kind::Null: return {};
    case Kind::Integer: return std::to_string(integer_);
    case Kind::Boolean: return integer_ ? "True" : "False";
    case Kind::Text: return text_;
    case Kind::Real:
    case Kind::Date: {
      char buffer[64];
      // Fifteen significant digits keep 0.1 as "0.1". A date comes out as its day number, so noon
      // on 31 December 1899 gives "1.5".
      std::snprintf(buffer, sizeof buffer, "%.15g", real_);
      return buffer;
    }
  }
  return {};
}

long long FieldValue::AsInteger() const {
  switch (kind_) {
    case Kind::Integer:
    case Kind::Boolean: return integer_;
    case Kind::Real:
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    case Kind::Date: return std::llround(real_);
    // Reads the leading number only: "12abc" gives 12 and "abc" gives 0.
    case Kind::Text: return std::strtoll(text_.c_str(), nullptr, 10);
    case Kind::Null: return 0;
  }
  return 0;
}

double FieldValue::AsReal() const {
  switch (kind_) {
    case Kind::Integer:
    case Kind::Boolean: return static_cast<double>(integer_);
    case Kind::Real:
    case Kind::Date: return real_;
    case Kind::Text: return std::strtod(text_.c_str(), nullptr);
    case Kind::Null: return 0;
  }
  return 0;
}

bool FieldValue::AsBoolean() const {
  if (kind_ == Kind::Text) return !text_.empty() && text_ != "0" && text_ != "False";
  return AsReal() != 0;
}

}  // namespace db
