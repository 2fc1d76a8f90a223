// Table-level constraints (keys, checks, indexes, exclusions, projections, LIKE), their
// trailing options, index key parts and the index-describing node kinds.
#include <string_view>

#include "generator/generator.hpp"

namespace zsql {

namespace {

using D = DialectType;
using TC = TableConstraint;

// Targets that keep the word INDEX where the source wrote KEY for an index of CREATE TABLE.
constexpr DialectSet kIndexKeywordForKey = {D::MySQL};

void write_constraint_prefix(Generator& g, const OptBox<Identifier>& name) {
  if (!name) return;
  g.write_keyword("CONSTRAINT");
  g.write_space();
  (void)g.write_identifier(*name);
  g.write_space();
}

Status write_identifier_list(Generator& g, std::span<const Identifier> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) g.write_raw(", ");
    TRY(g.write_identifier(names[i]));
  }
  return ok_status();
}

void write_text_pairs(Generator& g, std::span<const std::pair<std::string, std::string>> pairs) {
  g.write_raw(" (");
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i) g.write_raw(", ");
    g.write_raw(pairs[i].first);
    g.write_raw('=');
    g.write_raw(pairs[i].second);
  }
  g.write_raw(')');
}

bool is_unicode_space_byte_start(std::string_view text, std::size_t at, std::size_t& length) {
  unsigned char c = static_cast<unsigned char>(text[at]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) {
    length = 1;
    return true;
  }
  // U+0085, U+00A0 (two bytes) and the three-byte spaces U+1680, U+2000..U+200A, U+2028, U+2029,
  // U+202F, U+205F, U+3000.
  if (c == 0xC2 && at + 1 < text.size()) {
    unsigned char d = static_cast<unsigned char>(text[at + 1]);
    if (d == 0x85 || d == 0xA0) {
      length = 2;
      return true;
    }
  }
  if (at + 2 < text.size()) {
    unsigned char d = static_cast<unsigned char>(text[at + 1]), e = static_cast<unsigned char>(text[at + 2]);
    bool space = (c == 0xE1 && d == 0x9A && e == 0x80) || (c == 0xE2 && d == 0x80 && (e <= 0x8A || e == 0xA8 || e == 0xA9 || e == 0xAF)) ||
                 (c == 0xE2 && d == 0x81 && e == 0x9F) || (c == 0xE3 && d == 0x80 && e == 0x80);
    if (space) {
      length = 3;
      return true;
    }
  }
  return false;
}

std::string_view trim_leading_space(std::string_view text) {
  std::size_t at = 0, len = 0;
  while (at < text.size() && is_unicode_space_byte_start(text, at, len)) at += len;
  return text.substr(at);
}

std::string_view trim_space(std::string_view text) {
  text = trim_leading_space(text);
  // Trailing: walk back over whole encoded spaces.
  bool trimmed = true;
  while (trimmed && !text.empty()) {
    trimmed = false;
    for (std::size_t width = 1; width <= 3 && width <= text.size(); ++width) {
      std::size_t len = 0;
      std::size_t at = text.size() - width;
      if (is_unicode_space_byte_start(text, at, len) && len == width) {
        text.remove_suffix(width);
        trimmed = true;
        break;
      }
    }
  }
  return text;
}

bool begins_with_index_word(std::string_view text) {
  text = trim_leading_space(text);
  if (text.size() < 6) return false;
  static constexpr std::string_view kWord = "INDEX ";
  for (std::size_t i = 0; i < 6; ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kWord[i]) return false;
  }
  return true;
}

}  // namespace

Status Generator::generate_table_constraint(const TableConstraint& constraint) {
  switch (constraint.tag()) {
    case TC::Tag::PrimaryKey: {
      const auto& c = constraint.as<TC::PrimaryKey>();
      if (c.has_constraint_keyword) write_constraint_prefix(*this, c.name);
      write_keyword("PRIMARY KEY");
      if (c.modifiers.clustered) {
        write_space();
        write_keyword(*c.modifiers.clustered);
      }
      if (c.name && !c.has_constraint_keyword) {
        write_space();
        TRY(write_identifier(*c.name));
      }
      write_raw(" (");
      bool timeseries = is(D::Databricks) && !c.timeseries_columns.empty();
      for (std::size_t i = 0; i < c.columns.size(); ++i) {
        if (i) write_raw(", ");
        TRY(write_identifier(c.columns[i]));
        if (!timeseries) continue;
        for (const auto& marked : c.timeseries_columns) {
          if (marked == c.columns[i]) {
            write_space();
            write_keyword("TIMESERIES");
            break;
          }
        }
      }
      write_raw(')');
      if (!c.include_columns.empty()) {
        write_space();
        write_keyword("INCLUDE");
        write_raw(" (");
        TRY(write_identifier_list(*this, c.include_columns));
        write_raw(')');
      }
      generate_constraint_options(c.modifiers);
      return ok_status();
    }
    case TC::Tag::Unique: {
      const auto& c = constraint.as<TC::Unique>();
      if (c.has_constraint_keyword) write_constraint_prefix(*this, c.name);
      write_keyword("UNIQUE");
      if (c.modifiers.clustered) {
        write_space();
        write_keyword(*c.modifiers.clustered);
      }
      if (c.nulls_not_distinct) write_raw(" NULLS NOT DISTINCT");
      if (c.name && !c.has_constraint_keyword) {
        write_space();
        TRY(write_identifier(*c.name));
      }
      if (c.columns_parenthesized) {
        write_raw(" (");
        TRY(write_identifier_list(*this, c.columns));
        write_raw(')');
      } else {
        for (const auto& column : c.columns) {
          write_space();
          TRY(write_identifier(column));
        }
      }
      generate_constraint_options(c.modifiers);
      return ok_status();
    }
    case TC::Tag::ForeignKey: {
      const auto& c = constraint.as<TC::ForeignKey>();
      write_constraint_prefix(*this, c.name);
      write_keyword("FOREIGN KEY");
      write_raw(" (");
      TRY(write_identifier_list(*this, c.columns));
      write_raw(')');
      if (c.references) {
        const ForeignKeyRef& ref = *c.references;
        write_space();
        write_keyword("REFERENCES");
        write_space();
        TRY(generate_table_ref(ref.table));
        if (!ref.columns.empty()) {
          write_raw(" (");
          if (cfg_->pretty) {
            write_newline();
            ++indent_level;
            for (std::size_t i = 0; i < ref.columns.size(); ++i) {
              if (i) {
                write_raw(',');
                write_newline();
              }
              write_indent();
              TRY(write_identifier(ref.columns[i]));
            }
            --indent_level;
            write_newline();
            write_indent();
          } else {
            TRY(write_identifier_list(*this, ref.columns));
          }
          write_raw(')');
        }
        generate_referential_actions(ref);
      } else {
        if (c.on_delete) {
          write_space();
          write_keyword("ON DELETE");
          write_space();
          write_referential_action(*c.on_delete);
        }
        if (c.on_update) {
          write_space();
          write_keyword("ON UPDATE");
          write_space();
          write_referential_action(*c.on_update);
        }
      }
      generate_constraint_options(c.modifiers);
      return ok_status();
    }
    case TC::Tag::Check: {
      const auto& c = constraint.as<TC::Check>();
      write_constraint_prefix(*this, c.name);
      write_keyword("CHECK");
      write_raw(" (");
      TRY(generate_expression_guarded(c.expression));
      write_raw(')');
      generate_constraint_options(c.modifiers);
      return ok_status();
    }
    case TC::Tag::Assume: {
      const auto& c = constraint.as<TC::Assume>();
      write_constraint_prefix(*this, c.name);
      write_keyword("ASSUME");
      write_raw(" (");
      TRY(generate_expression_guarded(c.expression));
      write_raw(')');
      return ok_status();
    }
    case TC::Tag::Default: {
      const auto& c = constraint.as<TC::Default>();
      write_constraint_prefix(*this, c.name);
      write_keyword("DEFAULT");
      write_space();
      TRY(generate_expression_guarded(c.expression));
      write_space();
      write_keyword("FOR");
      write_space();
      return write_identifier(c.column);
    }
    case TC::Tag::Index: return write_index_table_constraint(constraint.as<TC::Index>());
    case TC::Tag::Projection: {
      const auto& c = constraint.as<TC::Projection>();
      write_keyword("PROJECTION");
      write_space();
      TRY(write_identifier(c.name));
      if (is(D::ClickHouse) && c.expression.kind() == NodeKind::Raw &&
          begins_with_index_word(c.expression.as<Raw>().sql)) {
        write_space();
        write_raw(trim_space(c.expression.as<Raw>().sql));
        return ok_status();
      }
      write_raw(" (");
      TRY(generate_expression_guarded(c.expression));
      write_raw(')');
      return ok_status();
    }
    case TC::Tag::Like: {
      const auto& c = constraint.as<TC::Like>();
      write_keyword("LIKE");
      write_space();
      TRY(generate_table_ref(c.source));
      for (const auto& [action, text] : c.options) {
        write_space();
        write_keyword(action == LikeOptionAction::Excluding ? "EXCLUDING" : "INCLUDING");
        write_space();
        write_keyword(text);
      }
      return ok_status();
    }
    case TC::Tag::PeriodForSystemTime: {
      const auto& c = constraint.as<TC::PeriodForSystemTime>();
      write_keyword("PERIOD FOR SYSTEM_TIME");
      write_raw(" (");
      TRY(write_identifier(c.start_col));
      write_raw(", ");
      TRY(write_identifier(c.end_col));
      write_raw(')');
      return ok_status();
    }
    case TC::Tag::Exclude: {
      const auto& c = constraint.as<TC::Exclude>();
      write_constraint_prefix(*this, c.name);
      write_keyword("EXCLUDE");
      if (c.using_) {
        write_space();
        write_keyword("USING");
        write_space();
        write_raw(*c.using_);
        write_raw('(');
      } else {
        write_raw(" (");
      }
      for (std::size_t i = 0; i < c.elements.size(); ++i) {
        if (i) write_raw(", ");
        write_raw(c.elements[i].expression);
        write_space();
        write_keyword("WITH");
        write_space();
        write_raw(c.elements[i].operator_);
      }
      write_raw(')');
      if (!c.include_columns.empty()) {
        write_space();
        write_keyword("INCLUDE");
        write_raw(" (");
        TRY(write_identifier_list(*this, c.include_columns));
        write_raw(')');
      }
      if (!c.with_params.empty()) {
        write_space();
        write_keyword("WITH");
        write_text_pairs(*this, c.with_params);
      }
      if (c.using_index_tablespace) {
        write_space();
        write_keyword("USING INDEX TABLESPACE");
        write_space();
        write_raw(*c.using_index_tablespace);
      }
      if (c.where_clause) {
        write_space();
        write_keyword("WHERE");
        write_raw(" (");
        TRY(generate_expression_guarded(*c.where_clause));
        write_raw(')');
      }
      return ok_status();
    }
    case TC::Tag::Tags:
      return generate_tags(constraint.as<TC::Tags>().value);
    case TC::Tag::InitiallyDeferred:
      write_keyword("INITIALLY");
      write_space();
      write_keyword(constraint.as<TC::InitiallyDeferred>().deferred ? "DEFERRED" : "IMMEDIATE");
      return ok_status();
  }
  return CoreError::internal("unknown table constraint variant");
}

Status Generator::write_index_table_constraint(const TableConstraint::Index& c) {
  if (c.expression) {
    // The ClickHouse data-skipping index, whatever the target.
    write_keyword("INDEX");
    if (c.name) {
      write_space();
      TRY(write_identifier(*c.name));
    }
    write_space();
    TRY(generate_expression_guarded(*c.expression));
    if (c.index_type) {
      write_space();
      write_keyword("TYPE");
      write_space();
      TRY(generate_expression_guarded(*c.index_type));
    }
    if (c.granularity) {
      write_space();
      write_keyword("GRANULARITY");
      write_space();
      TRY(generate_expression_guarded(*c.granularity));
    }
    return ok_status();
  }
  std::string_view key_word = c.use_key_keyword && !target_in(kIndexKeywordForKey) ? "KEY" : "INDEX";
  if (c.kind) {
    write_keyword(*c.kind);
    if (*c.kind != "UNIQUE") {
      write_space();
      write_keyword(key_word);
    }
  } else {
    write_keyword(key_word);
  }
  if (c.name) {
    write_space();
    TRY(write_identifier(*c.name));
  }
  auto write_using = [&] {
    write_space();
    write_keyword("USING");
    write_space();
    write_keyword(*c.modifiers.using_);
  };
  if (c.modifiers.using_before_columns && c.modifiers.using_) write_using();
  write_raw(" (");
  if (!c.key_parts.empty()) {
    TRY(generate_index_column(c.key_parts));
  } else {
    TRY(write_identifier_list(*this, c.columns));
  }
  write_raw(')');
  if (!c.modifiers.using_before_columns && c.modifiers.using_) write_using();
  generate_index_constraint_options(c.modifiers);
  return ok_status();
}

void Generator::generate_constraint_options(const ConstraintModifiers& m) {
  if (m.using_) {
    write_space();
    write_keyword("USING");
    write_space();
    write_keyword(*m.using_);
  }
  if (m.enforced) {
    write_space();
    write_keyword(*m.enforced ? "ENFORCED" : "NOT ENFORCED");
  }
  if (m.deferrable) {
    write_space();
    write_keyword(*m.deferrable ? "DEFERRABLE" : "NOT DEFERRABLE");
  }
  if (m.initially_deferred) {
    write_space();
    write_keyword(*m.initially_deferred ? "INITIALLY DEFERRED" : "INITIALLY IMMEDIATE");
  }
  if (m.norely) {
    write_space();
    write_keyword("NORELY");
  }
  if (m.rely) {
    write_space();
    write_keyword("RELY");
  }
  if (m.not_valid) {
    write_space();
    write_keyword("NOT VALID");
  }
  if (m.on_conflict) {
    write_space();
    write_keyword("ON CONFLICT");
    write_space();
    write_keyword(*m.on_conflict);
  }
  if (!m.with_options.empty()) {
    write_space();
    write_keyword("WITH");
    write_text_pairs(*this, m.with_options);
  }
  if (m.on_filegroup) {
    write_space();
    write_keyword("ON");
    write_space();
    (void)write_identifier(*m.on_filegroup);
  }
}

void Generator::generate_index_constraint_options(const ConstraintModifiers& m) {
  if (m.enforced) {
    write_space();
    write_keyword(*m.enforced ? "ENFORCED" : "NOT ENFORCED");
  }
  if (m.deferrable) {
    write_space();
    write_keyword(*m.deferrable ? "DEFERRABLE" : "NOT DEFERRABLE");
  }
  if (m.initially_deferred) {
    write_space();
    write_keyword(*m.initially_deferred ? "INITIALLY DEFERRED" : "INITIALLY IMMEDIATE");
  }
  if (m.norely) {
    write_space();
    write_keyword("NORELY");
  }
  if (m.rely) {
    write_space();
    write_keyword("RELY");
  }
  if (m.not_valid) {
    write_space();
    write_keyword("NOT VALID");
  }
  if (m.on_conflict) {
    write_space();
    write_keyword("ON CONFLICT");
    write_space();
    write_keyword(*m.on_conflict);
  }
  if (m.comment) {
    write_space();
    write_keyword("COMMENT");
    write_space();
    (void)write_string_literal(*m.comment);
  }
  if (m.visible) {
    write_space();
    write_keyword(*m.visible ? "VISIBLE" : "INVISIBLE");
  }
  if (m.engine_attribute) {
    write_space();
    write_keyword("ENGINE_ATTRIBUTE");
    write_raw(" = ");
    (void)write_string_literal(*m.engine_attribute);
  }
  if (m.with_parser) {
    write_space();
    write_keyword("WITH PARSER");
    write_space();
    write_raw(*m.with_parser);
  }
}

Status Generator::generate_index_column(std::span<const IndexKeyPart> parts) {
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const IndexKeyPart& part = parts[i];
    if (i) write_raw(", ");
    TRY(generate_expression_guarded(part.expression));
    if (part.prefix_length) {
      write_raw('(');
      write_raw(*part.prefix_length);
      write_raw(')');
    }
    if (part.opclass) {
      write_space();
      write_raw(*part.opclass);
    }
    if (part.desc) {
      write_space();
      write_keyword("DESC");
    } else if (part.asc) {
      write_space();
      write_keyword("ASC");
    }
    if (part.nulls_first) {
      write_space();
      write_keyword("NULLS");
      write_space();
      write_keyword(*part.nulls_first ? "FIRST" : "LAST");
    }
  }
  return ok_status();
}

// ---- index-describing node kinds ----

Status Generator::generate_index(const Index& node) {
  if (node.unique) {
    write_keyword("UNIQUE");
    write_space();
  }
  if (node.primary) {
    write_keyword("PRIMARY");
    write_space();
  }
  if (node.amp) {
    write_keyword("AMP");
    write_space();
  }
  if (!node.table) {
    write_keyword("INDEX");
    write_space();
  }
  if (node.this_) {
    TRY(generate_expression_guarded(*node.this_));
    write_space();
  }
  if (node.table) {
    write_keyword("ON");
    write_space();
    TRY(generate_expression_guarded(*node.table));
  }
  if (!node.params.empty()) {
    write_raw('(');
    TRY(generate_list(node.params));
    write_raw(')');
  }
  return ok_status();
}

Status Generator::generate_index_parameters(const IndexParameters& node) {
  if (node.using_) {
    write_keyword("USING");
    write_space();
    TRY(generate_expression_guarded(*node.using_));
  }
  if (!node.columns.empty()) {
    write_raw('(');
    TRY(generate_list(node.columns));
    write_raw(')');
  }
  if (node.partition_by) {
    write_space();
    write_keyword("PARTITION BY");
    write_space();
    TRY(generate_expression_guarded(*node.partition_by));
  }
  if (node.where_) {
    write_space();
    TRY(generate_expression_guarded(*node.where_));
  }
  if (node.include) {
    write_space();
    write_keyword("INCLUDE");
    write_raw(" (");
    TRY(generate_expression_guarded(*node.include));
    write_raw(')');
  }
  if (node.with_storage) {
    write_space();
    write_keyword("WITH");
    write_raw(" (");
    TRY(generate_expression_guarded(*node.with_storage));
    write_raw(')');
  }
  if (node.tablespace) {
    write_space();
    write_keyword("USING INDEX TABLESPACE");
    write_space();
    TRY(generate_expression_guarded(*node.tablespace));
  }
  return ok_status();
}

Status Generator::generate_unique_key_property(const UniqueKeyProperty& node) {
  write_keyword("UNIQUE KEY");
  write_raw(" (");
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_include_property(const IncludeProperty& node) {
  write_keyword("INCLUDE");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  if (node.column_def) {
    write_space();
    TRY(generate_expression_guarded(*node.column_def));
  }
  if (node.alias) {
    write_space();
    write_keyword("AS");
    write_space();
    write_raw(*node.alias);
  }
  return ok_status();
}

Status Generator::generate_tags(const Tags& node) {
  write_keyword("TAG");
  write_raw(" (");
  TRY(generate_list(node.expressions));
  write_raw(')');
  return ok_status();
}

Status Generator::generate_tag(const Tag& node) {
  if (node.prefix) TRY(generate_expression_guarded(*node.prefix));
  if (node.this_) TRY(generate_expression_guarded(*node.this_));
  if (node.postfix) TRY(generate_expression_guarded(*node.postfix));
  return ok_status();
}

}  // namespace zsql
