#pragma once
// Birthdays as other programs write them, in the form's date text: "dd.mm.yyyy", or "dd.mm."
// for a birthday without a year. No Qt here.

#include <optional>
#include <string>
#include <string_view>

namespace venra::exchange {

// Understood (blanks around the text ignored):
//   ISO 8601     yyyy-mm-dd, yyyymmdd (a time after "T" ignored); --mm-dd, --mmdd: no year
//   German       d.m.yyyy, d.m.yy, d.m. (no year)
//   slashes      m/d/yyyy as English exports write it (d/m/yyyy when the first number is above
//                12), yyyy/m/d
// Two-digit years 00 ... 29 are 20yy, others 19yy. Outlook's "0.0.00", "00.00.0000" and
// "0000-00-00" stand for no birthday: the empty text. Nothing for text that is no date.
std::optional<std::string> birthdayDateText(std::string_view text);

// The date text without its year: "dd.mm." (Apple's cards mark a birthday whose year the user
// left out with a stand-in year).
std::string withoutYear(std::string_view dateText);

}  // namespace venra::exchange
