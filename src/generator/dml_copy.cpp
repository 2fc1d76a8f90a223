// COPY with its two option families (one parenthesised WITH list; the bare lists of the
// cloud warehouses with stages, credentials and nested file formats), stage references,
// GET and PUT, LOAD DATA, EXPORT DATA, and CACHE, UNCACHE and REFRESH.
#include "generator/dml_internal.hpp"
#include "generator/generator.hpp"

namespace zsql {

using namespace dml_detail;

namespace {

// A plain string literal whose text begins with "@": a stage location, written bare.
const std::string* stage_location_text(const Expression& e) {
  const std::string* text = plain_string_text(e);
  return text && !text->empty() && (*text)[0] == '@' ? text : nullptr;
}

}  // namespace

Status Generator::generate_copy(const CopyStmt& node) {
  auto separator = [&] {
    if (cfg_->pretty) write_newline();
    else write_space();
  };
  write_keyword("COPY");
  if (node.is_into) {
    write_space();
    write_keyword("INTO");
  }
  write_space();
  if (const std::string* stage = stage_location_text(node.this_)) write_raw(*stage);
  else TRY(generate_expression_guarded(node.this_));

  if (node.kind || !node.files.empty()) {
    separator();
    write_keyword(node.kind ? "FROM" : "TO");
    write_space();
    for (std::size_t i = 0; i < node.files.size(); ++i) {
      const Expression& file = node.files[i];
      if (i) write_space();
      if (const std::string* stage = stage_location_text(file)) {
        write_raw(*stage);
      } else if (file.is(K::Identifier) && file.as<Identifier>().quoted) {
        write_quoted_doubling(file.as<Identifier>().name, '`');
      } else {
        TRY(generate_expression_guarded(file));
      }
    }
  }

  if (node.with_wrapped) {
    if (node.params.empty()) return ok_status();
    write_space();
    write_keyword("WITH");
    write_raw(" (");
    for (std::size_t i = 0; i < node.params.size(); ++i) {
      const CopyParameter& param = node.params[i];
      if (i) write_raw(", ");
      write_keyword(param.name);
      if (!param.values.empty()) {
        write_raw(" = (");
        for (std::size_t v = 0; v < param.values.size(); ++v) {
          if (v) write_raw(", ");
          TRY(generate_copy_value(param.values[v]));
        }
        write_raw(')');
      } else if (param.value) {
        write_raw(param.eq ? " = " : " ");
        TRY(generate_expression_guarded(*param.value));
      }
    }
    write_raw(')');
    return ok_status();
  }

  if (node.credentials) {
    const Credentials& cred = *node.credentials;
    if (cred.storage) {
      separator();
      write_keyword("STORAGE_INTEGRATION");
      write_raw(" = ");
      write_raw(*cred.storage);
    }
    separator();
    write_keyword("CREDENTIALS");
    if (cred.credentials.empty()) {
      write_raw(" = ()");
    } else if (cred.credentials.size() == 1 && cred.credentials[0].first.empty()) {
      write_space();
      TRY(write_string_literal(cred.credentials[0].second));
    } else {
      write_raw(" = (");
      for (std::size_t i = 0; i < cred.credentials.size(); ++i) {
        if (i) write_space();
        write_raw(cred.credentials[i].first);
        write_raw('=');
        TRY(write_string_literal(cred.credentials[i].second));
      }
      write_raw(')');
    }
    if (cred.encryption) {
      write_space();
      write_keyword("ENCRYPTION");
      write_raw(" = ");
      write_raw(*cred.encryption);
    }
  }

  for (const CopyParameter& param : node.params) {
    separator();
    write_raw(param.name);
    if (param.value) {
      write_raw(param.eq ? " = " : " ");
      if (!param.values.empty()) {
        write_raw('(');
        for (std::size_t v = 0; v < param.values.size(); ++v) {
          if (v) write_space();
          TRY(generate_copy_value(param.values[v]));
        }
        write_raw(')');
        continue;
      }
      const Expression& value = *param.value;
      if (value.is(K::Identifier)) {
        const Identifier& id = value.as<Identifier>();
        if (id.quoted) write_quoted_doubling(id.name, '"');
        else write_raw(id.name);
      } else if (value.is(K::Column)) {
        const Identifier& name = value.as<Column>().name;
        if (name.quoted) write_quoted_doubling(name.name, '"');
        else write_raw(name.name);
      } else if (const std::string* text = plain_string_text(value)) {
        TRY(write_string_literal(*text));
      } else {
        TRY(generate_expression_guarded(value));
      }
    } else if (!param.values.empty()) {
      write_raw(param.eq ? " = (" : " (");
      const bool nested_options = param.eq && param.values[0].is(K::Eq);
      for (std::size_t v = 0; v < param.values.size(); ++v) {
        if (v) write_raw(nested_options ? " " : ", ");
        TRY(generate_copy_value(param.values[v]));
      }
      write_raw(')');
    }
  }
  return ok_status();
}

Status Generator::generate_copy_value(const Expression& value) {
  if (value.is(K::Column)) {
    write_raw(value.as<Column>().name.name);
    return ok_status();
  }
  if (!value.is(K::Eq)) return generate_expression_guarded(value);
  const BinaryOp& eq = value.as<BinaryOp>();
  if (eq.left.is(K::Column)) write_raw(eq.left.as<Column>().name.name);
  else TRY(generate_expression_guarded(eq.left));
  write_raw('=');
  const Expression& right = eq.right;
  if (const std::string* text = plain_string_text(right)) return write_string_literal(*text);
  if (!right.is(K::Tuple)) return generate_expression_guarded(right);
  const std::vector<Expression>& items = right.as<Tuple>().expressions;
  write_raw('(');
  if (!cfg_->pretty) {
    TRY(generate_list(items));
  } else {
    write_newline();
    ++indent_level;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i) {
        write_raw(',');
        write_newline();
      }
      write_indent();
      TRY(generate_expression_guarded(items[i]));
    }
    write_newline();
    --indent_level;
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_copy_parameter(const CopyParameter& node) {
  write_keyword(node.name);
  if (node.value) {
    write_raw(node.eq ? " = " : " ");
    TRY(generate_expression_guarded(*node.value));
  }
  if (!node.values.empty()) {
    write_raw(node.eq ? " = " : " ");
    write_raw('(');
    TRY(generate_list(node.values));
    write_raw(')');
  }
  return ok_status();
}

Status Generator::generate_credentials(const Credentials& node) {
  write_keyword("CREDENTIALS");
  write_raw(" (");
  for (std::size_t i = 0; i < node.credentials.size(); ++i) {
    if (i) write_raw(", ");
    write_raw(node.credentials[i].first);
    write_raw('=');
    TRY(write_string_literal(node.credentials[i].second));
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_stage_reference(const StageReference& node) {
  if (node.quoted) {
    std::string location = node.name;
    if (node.path) location += *node.path;
    TRY(write_string_literal(location));
  } else {
    write_raw(node.name);
    if (node.path) write_raw(*node.path);
  }
  if (!node.file_format && !node.pattern) return ok_status();
  write_raw(" (");
  if (node.file_format) {
    write_keyword("FILE_FORMAT");
    write_raw(" => ");
    TRY(generate_expression_guarded(*node.file_format));
    if (node.pattern) write_raw(", ");
  }
  if (node.pattern) {
    write_keyword("PATTERN");
    write_raw(" => ");
    TRY(write_string_literal(*node.pattern));
  }
  write_raw(')');
  return ok_status();
}

Status Generator::generate_get(const Get& node) {
  write_keyword("GET");
  write_space();
  TRY(generate_expression_guarded(node.this_));
  if (node.target) {
    write_space();
    TRY(generate_expression_guarded(*node.target));
  }
  for (const Expression& property : node.properties) {
    write_space();
    TRY(generate_expression_guarded(property));
  }
  return ok_status();
}

Status Generator::generate_put(const PutStmt& node) {
  write_keyword("PUT");
  write_space();
  if (node.source_quoted) TRY(write_string_literal(node.source));
  else write_raw(node.source);
  write_space();
  // A stage location given as a string is written bare; any other target by its own writer.
  if (const std::string* text = plain_string_text(node.target)) write_raw(*text);
  else TRY(generate_expression_guarded(node.target));
  for (const CopyParameter& param : node.params) {
    write_space();
    write_raw(param.name);
    if (param.value) {
      write_raw('=');
      TRY(generate_expression_guarded(*param.value));
    }
  }
  return ok_status();
}

Status Generator::generate_load_data(const LoadData& node) {
  write_keyword("LOAD DATA");
  if (node.local) {
    write_space();
    write_keyword("LOCAL");
  }
  write_space();
  write_keyword("INPATH");
  write_space();
  TRY(write_string_literal(node.inpath));
  if (node.overwrite) {
    write_space();
    write_keyword("OVERWRITE");
  }
  write_space();
  write_keyword("INTO TABLE");
  write_space();
  TRY(generate_expression_guarded(node.table));
  if (!node.partition.empty()) {
    write_space();
    write_keyword("PARTITION");
    write_raw('(');
    for (std::size_t i = 0; i < node.partition.size(); ++i) {
      if (i) write_raw(", ");
      TRY(write_identifier(node.partition[i].first));
      write_raw(" = ");
      TRY(generate_expression_guarded(node.partition[i].second));
    }
    write_raw(')');
  }
  if (node.input_format) {
    write_space();
    write_keyword("INPUTFORMAT");
    write_space();
    TRY(write_string_literal(*node.input_format));
  }
  if (node.serde) {
    write_space();
    write_keyword("SERDE");
    write_space();
    TRY(write_string_literal(*node.serde));
  }
  return ok_status();
}

Status Generator::generate_export(const Export& node) {
  write_keyword("EXPORT DATA");
  if (node.connection) {
    write_space();
    write_keyword("WITH CONNECTION");
    write_space();
    TRY(generate_expression_guarded(*node.connection));
  }
  if (!node.options.empty()) {
    write_space();
    TRY(generate_options_list(node.options));
  }
  write_space();
  write_keyword("AS");
  write_space();
  return generate_expression_guarded(node.this_);
}

Status Generator::generate_cache(const Cache& node) {
  write_keyword("CACHE");
  if (node.lazy) {
    write_space();
    write_keyword("LAZY");
  }
  write_space();
  write_keyword("TABLE");
  write_space();
  TRY(write_identifier(node.table));
  if (!node.options.empty()) {
    write_space();
    write_keyword("OPTIONS");
    write_raw('(');
    for (std::size_t i = 0; i < node.options.size(); ++i) {
      if (i) write_raw(", ");
      TRY(generate_expression_guarded(node.options[i].first));
      write_raw(" = ");
      TRY(generate_expression_guarded(node.options[i].second));
    }
    write_raw(')');
  }
  if (node.query) {
    write_space();
    write_keyword("AS");
    write_space();
    TRY(generate_expression_guarded(*node.query));
  }
  return ok_status();
}

Status Generator::generate_uncache(const Uncache& node) {
  write_keyword("UNCACHE TABLE");
  if (node.if_exists) {
    write_space();
    write_keyword("IF EXISTS");
  }
  write_space();
  return write_identifier(node.table);
}

Status Generator::generate_refresh(const Refresh& node) {
  write_keyword("REFRESH");
  if (!node.kind.empty()) {
    write_space();
    write_keyword(node.kind);
  }
  write_space();
  return generate_expression_guarded(node.this_);
}

}  // namespace zsql
