// Variable declarations, casts and CASE expressions.
#include "core/stack_guard.hpp"
#include "generator/generator.hpp"

namespace zsql {

namespace {

using D = DialectType;
using K = NodeKind;
using T = DataType;

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

bool unnamed_struct(const Expression& e) {
  if (!e.is(K::Struct)) return false;
  for (const auto& field : e.as<Struct>().fields)
    if (field.first) return false;
  return true;
}

bool oracle_variant(const DataType& t, OracleDataType::Tag tag) {
  const auto* o = t.get_if<T::Oracle>();
  return o && o->oracle_type.tag() == tag;
}

constexpr std::string_view kMySQLCharCastNames[] = {"TINYTEXT", "TINYBLOB", "MEDIUMTEXT",
                                                    "MEDIUMBLOB", "LONGTEXT", "LONGBLOB"};

}  // namespace

Status Generator::generate_declare_item(const DeclareItem& item) {
  TRY(generate_expression_guarded(item.this_));
  for (const Expression& name : item.additional_names) {
    write_raw(", ");
    TRY(generate_expression_guarded(name));
  }
  if (item.kind) {
    const std::string& kind = *item.kind;
    write_space();
    if (is(D::BigQuery)) {
      write_raw(kind);
    } else if (is(D::TSQL)) {
      if (kind.size() >= 5 && kind.starts_with("TABLE")) {
        if (kind.find("CLUSTERED") != std::string::npos || kind.find("INDEX") != std::string::npos) {
          write_raw(kind);
        } else {
          std::string table = kind;
          replace_all(table, " INT ", " INTEGER ");
          replace_all(table, " INT,", " INTEGER,");
          replace_all(table, " INT)", " INTEGER)");
          replace_all(table, "(INT ", "(INTEGER ");
          write_raw(table);
        }
      } else {
        write_raw(kind == "INT" ? std::string_view("INTEGER") : std::string_view(kind));
      }
    } else {
      if (item.has_as) {
        write_keyword("AS");
        write_space();
      }
      write_raw(kind);
    }
  }
  if (item.default_) {
    if (is(D::BigQuery)) {
      write_space();
      write_keyword("DEFAULT");
      write_space();
    } else {
      write_raw(" = ");
    }
    TRY(generate_expression_guarded(*item.default_));
  }
  return ok_status();
}

std::string Generator::expand_oracle_hour_format(std::string_view format) {
  std::string out;
  out.reserve(format.size() + 4);
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == 'H' && i + 1 < format.size() && format[i + 1] == 'H') {
      bool explicit_clock = i + 2 < format.size() && (format[i + 2] == '1' || format[i + 2] == '2');
      out += explicit_clock ? "HH" : "HH12";
      ++i;
    } else {
      out.push_back(format[i]);
    }
  }
  return out;
}

Status Generator::generate_struct_as_row(const Struct& node) {
  return with_stack_check([&]() -> Status {
    write_keyword("ROW");
    write_raw('(');
    for (std::size_t i = 0; i < node.fields.size(); ++i) {
      if (i) write_raw(", ");
      const Expression& value = node.fields[i].second;
      if (value.is(K::Struct)) TRY(generate_struct_as_row(value.as<Struct>()));
      else TRY(generate_expression_guarded(value));
    }
    write_raw(')');
    return ok_status();
  });
}

Status Generator::generate_cast(const Cast& cast) {
  const DataType& to = *cast.to;
  // Forms that replace CAST(...) for some targets.
  if (is(D::SingleStore)) {
    TRY(generate_expression_guarded(cast.this_));
    write_raw(" :> ");
    return generate_data_type(to);
  }
  if (is(D::BigQuery) && cast.this_.is(K::ArrayFunc)) {
    TRY(generate_data_type(to));
    return generate_expression_guarded(cast.this_);
  }
  if (is(D::BigQuery) && cast.this_.is(K::Array)) {
    TRY(generate_data_type(to));
    write_raw('[');
    TRY(generate_list(cast.this_.as<Array>().expressions));
    write_raw(']');
    return ok_status();
  }
  if (target_in({D::DuckDB, D::Trino, D::Presto}) && unnamed_struct(cast.this_) && to.is<T::Struct>()) {
    write_keyword("CAST");
    write_raw('(');
    TRY(generate_struct_as_row(cast.this_.as<Struct>()));
    write_space();
    write_keyword("AS");
    write_space();
    TRY(generate_data_type(to));
    write_raw(')');
    return ok_status();
  }
  if (is(D::Oracle) && cast.format) {
    bool timestamp = to.is<T::Timestamp>() || oracle_variant(to, OracleDataType::Tag::Timestamp);
    bool date = to.is<T::Date>() || oracle_variant(to, OracleDataType::Tag::Date);
    if (timestamp || date) {
      write_keyword(timestamp ? "TO_TIMESTAMP" : "TO_DATE");
      write_raw('(');
      TRY(generate_expression_guarded(cast.this_));
      write_raw(", ");
      const Expression& format = *cast.format;
      const Literal* lit = format.get_if<Literal>();
      if (lit && lit->is<Literal::String>()) {
        write_quoted_doubling(expand_oracle_hour_format(lit->as<Literal::String>().value), '\'');
      } else {
        TRY(generate_expression_guarded(format));
      }
      write_raw(')');
      return ok_status();
    }
  }
  if (is(D::Teradata) && cast.format &&
      (to.is<T::Unknown>() || (to.is<T::Custom>() && to.as<T::Custom>().name.empty()))) {
    write_keyword("CAST");
    write_raw('(');
    TRY(generate_expression_guarded(cast.this_));
    write_space();
    write_keyword("AS");
    write_space();
    write_keyword("FORMAT");
    write_space();
    TRY(generate_expression_guarded(*cast.format));
    write_raw(')');
    return ok_status();
  }
  if (is(D::ClickHouse) && cast.double_colon_syntax) {
    TRY(generate_expression_guarded(cast.this_));
    write_raw("::");
    return generate_data_type(to);
  }

  // Standard form.
  write_keyword("CAST");
  write_raw('(');
  TRY(generate_expression_guarded(cast.this_));
  write_space();
  write_keyword("AS");
  write_space();
  TRY(write_cast_target_type(to));
  if (cast.default_) {
    write_space();
    write_keyword("DEFAULT");
    write_space();
    TRY(generate_expression_guarded(*cast.default_));
    write_space();
    write_keyword("ON");
    write_space();
    write_keyword("CONVERSION");
    write_space();
    write_keyword("ERROR");
  }
  if (cast.format) {
    if (is(D::Oracle)) {
      write_raw(", ");
    } else {
      write_space();
      write_keyword("FORMAT");
      write_space();
    }
    TRY(generate_expression_guarded(*cast.format));
  }
  write_raw(')');
  write_trailing_comments(cast.trailing_comments);
  return ok_status();
}

Status Generator::write_cast_target_type(const DataType& to) {
  auto keyword_with = [&](std::string_view keyword, std::optional<uint32_t> n) {
    write_keyword_with_length(keyword, n.has_value(), n.value_or(0));
    return ok_status();
  };
  if (target_in({D::MySQL, D::TiDB})) {
    if (const auto* v = to.get_if<T::VarChar>()) return keyword_with("CHAR", v->length);
    if (to.is<T::Text>()) return keyword_with("CHAR", std::nullopt);
    if (const auto* ts = to.get_if<T::Timestamp>(); ts && !ts->timezone) return keyword_with("DATETIME", ts->precision);
    if (const auto* c = to.get_if<T::Custom>()) {
      std::string upper = to_ascii_uppercase(c->name);
      for (std::string_view name : kMySQLCharCastNames)
        if (upper == name) return keyword_with("CHAR", std::nullopt);
    }
  } else if (is(D::Snowflake)) {
    if (const auto* s = to.get_if<T::String>()) return keyword_with("VARCHAR", s->length);
  } else if (is(D::Oracle)) {
    if (oracle_variant(to, OracleDataType::Tag::BinaryFloat)) return keyword_with("FLOAT", std::nullopt);
    if (oracle_variant(to, OracleDataType::Tag::BinaryDouble)) return keyword_with("DOUBLE PRECISION", std::nullopt);
  }
  return generate_data_type(to);
}

Status Generator::generate_case(const Case& node) {
  bool multi_line = false;
  if (cfg_->pretty) {
    // The parts as a default generator writes them; the blanks between them do not count.
    // Measuring stops as soon as the parts are known to be too wide, so nested CASE
    // expressions do not measure their whole subtrees again at every level.
    const std::size_t limit = cfg_->pretty_line_width;
    std::size_t width = 0;
    auto fits = [&](std::size_t fixed, const Expression* e) -> Result<bool> {
      width += fixed;
      if (width > limit) return false;
      if (!e) return true;
      TRY_ASSIGN(std::optional<std::size_t> w, measure_expression_width(*e, limit - width));
      if (!w) return false;
      width += *w;
      return width <= limit;
    };
    auto measure_all = [&]() -> Result<bool> {
      TRY_ASSIGN(bool ok, fits(node.operand ? 5 : 4, node.operand ? &*node.operand : nullptr));  // "CASE "
      for (const auto& [when, then] : node.whens) {
        if (!ok) return false;
        TRY_ASSIGN(ok, fits(5, &when));  // "WHEN "
        if (!ok) return false;
        TRY_ASSIGN(ok, fits(5, &then));  // "THEN "
      }
      if (ok && node.else_) {
        TRY_ASSIGN(ok, fits(5, &*node.else_));  // "ELSE "
      }
      if (!ok) return false;
      return fits(3, nullptr);  // "END"
    };
    TRY_ASSIGN(bool one_line, measure_all());
    multi_line = !one_line;
  }
  auto separator = [&] {
    if (multi_line) {
      write_newline();
      write_indent();
    } else {
      write_space();
    }
  };
  write_keyword("CASE");
  if (node.operand) {
    write_space();
    TRY(generate_expression_guarded(*node.operand));
  }
  if (multi_line) ++indent_level;
  for (const auto& [when, then] : node.whens) {
    separator();
    write_keyword("WHEN");
    write_space();
    TRY(generate_expression_guarded(when));
    separator();
    write_keyword("THEN");
    write_space();
    TRY(generate_expression_guarded(then));
  }
  if (node.else_) {
    separator();
    write_keyword("ELSE");
    write_space();
    TRY(generate_expression_guarded(*node.else_));
  }
  if (multi_line) {
    --indent_level;
    write_newline();
    write_indent();
  } else {
    write_space();
  }
  write_keyword("END");
  write_trailing_comments(node.comments);
  return ok_status();
}

}  // namespace zsql
