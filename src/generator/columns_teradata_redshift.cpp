// Teradata table options and the Redshift distribution, sort-key and encoding properties.
#include "generator/generator.hpp"

namespace zsql {

namespace {

// "WORD " when the flag is present.
void write_flag_word(Generator& g, const std::optional<Expression>& flag, std::string_view word) {
  if (!flag) return;
  g.write_keyword(word);
  g.write_space();
}

}  // namespace

Status Generator::generate_journal_property(const JournalProperty& node) {
  write_flag_word(*this, node.no, "NO");
  if (node.local) {
    TRY(generate_expression_guarded(*node.local));
    write_space();
  }
  write_flag_word(*this, node.dual, "DUAL");
  write_flag_word(*this, node.before, "BEFORE");
  write_flag_word(*this, node.after, "AFTER");
  write_keyword("JOURNAL");
  return ok_status();
}

Status Generator::generate_freespace_property(const FreespaceProperty& node) {
  write_keyword("FREESPACE");
  write_raw('=');
  TRY(generate_expression_guarded(node.this_));
  if (node.percent) {
    write_space();
    write_keyword("PERCENT");
  }
  return ok_status();
}

Status Generator::generate_fallback_property(const FallbackProperty& node) {
  write_flag_word(*this, node.no, "NO");
  write_keyword("FALLBACK");
  if (node.protection) {
    write_space();
    write_keyword("PROTECTION");
  }
  return ok_status();
}

Status Generator::generate_checksum_property(const ChecksumProperty& node) {
  write_keyword("CHECKSUM");
  write_raw('=');
  write_keyword(node.on ? "ON" : node.default_ ? "DEFAULT" : "OFF");
  return ok_status();
}

Status Generator::generate_set_property(const SetProperty& node) {
  write_keyword(node.multi ? "MULTISET" : "SET");
  return ok_status();
}

Status Generator::generate_log_property(const LogProperty& node) {
  write_flag_word(*this, node.no, "NO");
  write_keyword("LOG");
  return ok_status();
}

Status Generator::generate_with_data_property(const WithDataProperty& node) {
  write_keyword("WITH");
  write_space();
  write_flag_word(*this, node.no, "NO");
  write_keyword("DATA");
  if (!node.statistics) return ok_status();
  write_space();
  write_keyword("AND");
  write_space();
  const Expression& stats = *node.statistics;
  if (stats.kind() == NodeKind::Boolean && !stats.as<BooleanLiteral>().value) {
    write_keyword("NO");
    write_space();
  }
  write_keyword("STATISTICS");
  return ok_status();
}

Status Generator::generate_dist_key_property(const DistKeyProperty& node) {
  write_keyword("DISTKEY");
  write_raw('(');
  TRY(generate_expression_guarded(node.this_));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_sort_key_property(const SortKeyProperty& node) {
  write_flag_word(*this, node.compound, "COMPOUND");
  write_keyword("SORTKEY");
  write_raw('(');
  TRY(generate_list_items(node.this_));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_encode_property(const EncodeProperty& node) {
  write_flag_word(*this, node.key, "KEY");
  write_keyword("ENCODE");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  return write_parenthesised_nonempty(node.properties);
}

}  // namespace zsql
