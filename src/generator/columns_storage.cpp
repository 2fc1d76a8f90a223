// Storage-format table properties: ROW FORMAT, SERDEPROPERTIES, STORED AS / USING /
// FILE_FORMAT, CREDENTIALS, CLUSTERED BY, LOCATION and EXTERNAL.
#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"

namespace zsql {

Status Generator::generate_input_output_format(const InputOutputFormat& node) {
  if (node.input_format) {
    write_keyword("INPUTFORMAT");
    write_space();
    TRY(generate_expression_guarded(*node.input_format));
  }
  if (node.output_format) {
    if (node.input_format) write_space();
    write_keyword("OUTPUTFORMAT");
    write_space();
    TRY(generate_expression_guarded(*node.output_format));
  }
  return ok_status();
}

Status Generator::generate_serde_properties(const SerdeProperties& node) {
  if (node.with_) {
    write_keyword("WITH");
    write_space();
  }
  return write_keyword_option_list("SERDEPROPERTIES", node.expressions);
}

Status Generator::generate_file_format_property(const FileFormatProperty& node) {
  if (node.hive_format || is(DialectType::Hive)) {
    write_keyword("STORED AS");
    write_space();
    if (!node.this_) return ok_status();
    if (node.this_->kind() == NodeKind::Identifier) {
      // The format name as a keyword: upper case, or lower case under lower-case keywords.
      std::size_t at = output.size();
      write_raw(node.this_->as<Identifier>().name);
      bool upper = cfg_->uppercase_keywords;
      for (std::size_t i = at; i < output.size(); ++i) {
        char& c = output[i];
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
      return ok_status();
    }
    return generate_expression_guarded(*node.this_);
  }
  if (target_in(gen_groups::kSparkFamily)) {
    write_keyword("USING");
    write_space();
    if (node.this_) TRY(generate_expression_guarded(*node.this_));
    return ok_status();
  }
  write_keyword("FILE_FORMAT");
  write_raw(" = ");
  if (node.this_) return generate_expression_guarded(*node.this_);
  if (node.expressions.empty()) return ok_status();
  write_raw('(');
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_credentials_property(const CredentialsProperty& node) {
  write_keyword("CREDENTIALS");
  write_raw("=(");
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_clustered_by_property(const ClusteredByProperty& node) {
  write_keyword("CLUSTERED BY");
  write_raw(" (");
  TRY(generate_list(node.expressions));
  write_raw(')');
  if (node.sorted_by) {
    write_space();
    write_keyword("SORTED BY");
    write_raw(" (");
    TRY(generate_list_items(*node.sorted_by));
    write_raw(')');
  }
  if (node.buckets) {
    write_space();
    write_keyword("INTO");
    write_space();
    TRY(generate_expression_guarded(*node.buckets));
    write_space();
    write_keyword("BUCKETS");
  }
  return ok_status();
}

Status Generator::generate_external_property(const ExternalProperty& node) {
  write_keyword("EXTERNAL");
  if (!node.this_) return ok_status();
  write_space();
  return generate_expression_guarded(*node.this_);
}

}  // namespace zsql
