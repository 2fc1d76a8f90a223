// Debug texts of the core error. CoreError is one flat record with a kind tag (every stage builds
// it through its per-kind builders), but its text is that of the enumeration it stands for: each
// kind prints as a variant with the fields the kind carries. The table below says, per kind, the
// variant's name, its shape and its fields in declaration order; one writer walks it, with the
// record and tuple builders that every other debug text uses. ColumnResolutionTarget likewise.
#include <iterator>
#include <span>

#include "ast/debug.hpp"
#include "core/error.hpp"

namespace zsql {

namespace {

// The members a variant's fields print.
enum class Member : std::uint8_t {
  Message, Line, Column, Start, End, Feature, Dialect, Target, Reason,  // CoreError
  Name, Ordinal,                                                          // ColumnResolutionTarget
};
enum class VariantShape : std::uint8_t { Record, Tuple };

struct FieldDesc {
  std::string_view name;  // empty for the value of a tuple variant
  Member member;
};

struct VariantDesc {
  std::string_view name;
  VariantShape shape;
  std::span<const FieldDesc> fields;
};

constexpr FieldDesc kPositioned[] = {{"message", Member::Message}, {"line", Member::Line},
                                     {"column", Member::Column},   {"start", Member::Start},
                                     {"end", Member::End}};
constexpr FieldDesc kText[] = {{"", Member::Message}};
constexpr FieldDesc kUnsupported[] = {{"feature", Member::Feature}, {"dialect", Member::Dialect}};
constexpr FieldDesc kColumnResolution[] = {{"target", Member::Target}, {"reason", Member::Reason}};
constexpr FieldDesc kName[] = {{"name", Member::Name}};
constexpr FieldDesc kOrdinal[] = {{"ordinal", Member::Ordinal}};

// Indexed by CoreError::Kind, in declaration order.
constexpr VariantDesc kCoreErrorVariants[] = {
    {"Tokenize", VariantShape::Record, kPositioned},
    {"Parse", VariantShape::Record, kPositioned},
    {"Generate", VariantShape::Tuple, kText},
    {"Unsupported", VariantShape::Record, kUnsupported},
    {"Syntax", VariantShape::Record, kPositioned},
    {"InvalidInput", VariantShape::Tuple, kText},
    {"ColumnResolution", VariantShape::Record, kColumnResolution},
    {"Internal", VariantShape::Tuple, kText},
};
static_assert(std::size(kCoreErrorVariants) == static_cast<std::size_t>(CoreError::Kind::Internal) + 1);

// Indexed by ColumnResolutionTarget::Kind.
constexpr VariantDesc kTargetVariants[] = {
    {"Name", VariantShape::Record, kName},
    {"Ordinal", VariantShape::Record, kOrdinal},
};

// Indexed by ColumnResolutionReason.
constexpr std::string_view kReasonNames[] = {"NotFound", "Indeterminate", "Ambiguous"};

void write_member(const CoreError& e, Member m, DebugFormatter& out) {
  switch (m) {
    case Member::Message: return debug_quoted(e.message, out);
    case Member::Line: return debug_uint(e.line, out);
    case Member::Column: return debug_uint(e.column, out);
    case Member::Start: return debug_uint(e.start, out);
    case Member::End: return debug_uint(e.end, out);
    case Member::Feature: return debug_quoted(e.feature, out);
    case Member::Dialect: return debug_quoted(e.dialect, out);
    case Member::Target: return write_debug(e.target, out);
    case Member::Reason: return write_debug(e.reason, out);
    default: return;
  }
}

void write_member(const ColumnResolutionTarget& t, Member m, DebugFormatter& out) {
  if (m == Member::Name) return debug_quoted(t.name, out);
  debug_uint(t.ordinal, out);
}

// A variant in the record or the tuple form of the debug texts.
template <class V>
void write_variant(const VariantDesc& v, const V& value, DebugFormatter& out) {
  if (v.shape == VariantShape::Tuple) {
    DebugTuple t(out, v.name);
    for (const FieldDesc& f : v.fields) {
      t.begin_value();
      write_member(value, f.member, out);
      t.end_value();
    }
    t.finish();
    return;
  }
  DebugRecord rec(out, v.name);
  for (const FieldDesc& f : v.fields) {
    rec.begin_field(f.name);
    write_member(value, f.member, out);
    rec.end_field();
  }
  rec.finish();
}

}  // namespace

void write_debug(const CoreError& error, DebugFormatter& out) {
  write_variant(kCoreErrorVariants[static_cast<std::size_t>(error.kind)], error, out);
}

void write_debug(const ColumnResolutionTarget& target, DebugFormatter& out) {
  write_variant(kTargetVariants[static_cast<std::size_t>(target.kind)], target, out);
}

void write_debug(ColumnResolutionReason reason, DebugFormatter& out) {
  out.write(kReasonNames[static_cast<std::size_t>(reason)]);
}

}  // namespace zsql
