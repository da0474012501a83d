#pragma once
// The birthday text form dd.mm.yyyy and the age shown beside the birthday.
//
// Texts are the record's bytes: a view ends at its end or at its first zero byte, whichever
// comes first, and characters beyond that end count as absent. Part values are split from fixed
// positions (day 1-2, month 4-5, year 7-10); the separators are never examined.
//
// Today's date comes from the local calendar unless a test injects one (see today.h).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace venra::dates {

// Size of a date text buffer: ten characters and the terminating zero.
inline constexpr std::size_t kDateTextSize = 11;

// Results of dateCheck below zero.
inline constexpr int16_t kDateBadDayOrMonth = -3;
inline constexpr int16_t kDateBadYear = -6;

// 0 or more when the text is an accepted date; kDateBadDayOrMonth or kDateBadYear otherwise.
// Only ranges are checked: 31.04. and 29.02. of any year are accepted.
int16_t dateCheck(std::string_view text);

// Writes today's date as "dd.mm.yyyy" and a terminating zero into `out`.
void dateToday(std::span<char, kDateTextSize> out);

// Age in whole years on today's date of someone born on `birthday`; negative for a birthday
// after today. REQUIRES: dateCheck(birthday) >= 0.
int16_t dateAge(std::string_view birthday);

// The text for the age control beside the birthday (control 203 of the main form): "Alter %d
// Jahre" with dateAge's result, or the empty text when dateCheck rejects the birthday. The
// caller puts the result into the control, replacing whatever it showed.
std::string showAge(std::string_view birthday);

}  // namespace venra::dates
