#pragma once
// Display texts of identifiers, qualified column names and literals: short SQL-like renderings
// used where a node is named by a short text (constraint and option names, short texts of simple
// nodes). They are not dialect SQL: nothing is escaped, doubled, trimmed or case-folded.
#include <string>

#include "ast/ast.hpp"

namespace zsql {

// The name, between double quotes when quoted.
std::string to_display(const Identifier& identifier);
// The qualifier's display, "." and the name's display; the name's display alone without qualifier.
std::string to_display(const Column& column);
// The literal's text between its delimiters ('text', X'..', 0x.., DATE '..', $$..$$, ...).
std::string to_display(const Literal& literal);

void append_display(std::string& out, const Identifier& identifier);

// The short form of a node inside messages: the display text of literals, identifiers and
// columns, "TRUE"/"FALSE", "NULL", "*", "SELECT ..." for a SELECT, and the compact debug text
// of every other kind.
std::string node_short_display(const Expression& node);

}  // namespace zsql
