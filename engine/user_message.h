#pragma once
// The record store's messages (its error texts, the integrity check's and the repair's lines)
// as the user reads them: in German, without the engine's internal names. The engine's own
// texts stay as they are; the programs that show them to a user pass them through here.

#include <string>
#include <string_view>

namespace venra::engine {

// One message (a line, without its line end) in German. An error text of the form
// "<operation>: <message>" loses the operation's name. A text that is not in the table becomes
// a general German message, so that nothing internal reaches the user.
std::string userMessage(std::string_view text);

// Every line of a report (lines ending in '\n') through userMessage.
std::string userReport(std::string_view report);

}  // namespace venra::engine
