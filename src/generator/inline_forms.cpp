// The node forms that the dispatch writes itself.
#include "generator/generator.hpp"

namespace zsql {

namespace {
using D = DialectType;
using K = NodeKind;
}  // namespace

Status Generator::generate_inline_form(const Expression& e) {
  auto ranking = [&](std::string_view keyword, const std::optional<std::vector<Ordered>>& order_by,
                     const std::vector<Expression>& args) -> Status {
    write_keyword(keyword);
    write_raw('(');
    TRY(generate_list(args));
    if (args.empty() && order_by) {
      write_keyword(" ORDER BY ");
      for (std::size_t i = 0; i < order_by->size(); ++i) {
        if (i) write_raw(", ");
        TRY(generate_ordered((*order_by)[i]));
      }
    }
    write_raw(')');
    return ok_status();
  };

  switch (e.kind()) {
    case K::Null:
      write_keyword("NULL");
      return ok_status();
    case K::CurrentDate:
      write_keyword("CURRENT_DATE");
      return ok_status();
    case K::RowNumber:
      if (is(D::ClickHouse)) write_raw("row_number");
      else write_keyword("ROW_NUMBER");
      write_raw("()");
      return ok_status();
    case K::Random:
      write_keyword("RANDOM");
      write_raw("()");
      return ok_status();
    case K::Pi:
      write_keyword("PI");
      write_raw("()");
      return ok_status();
    case K::Rank: {
      const auto& r = e.as<Rank>();
      return ranking("RANK", r.order_by, r.args);
    }
    case K::PercentRank: {
      const auto& r = e.as<PercentRank>();
      return ranking("PERCENT_RANK", r.order_by, r.args);
    }
    case K::CumeDist: {
      const auto& r = e.as<CumeDist>();
      return ranking("CUME_DIST", r.order_by, r.args);
    }
    case K::DenseRank:
      write_keyword("DENSE_RANK");
      write_raw('(');
      TRY(generate_list(e.as<DenseRank>().args));
      write_raw(')');
      return ok_status();
    case K::Raw:
      write_raw(e.as<Raw>().sql);
      return ok_status();
    case K::Command: {
      std::string_view text = e.as<Command>().this_;
      write_raw(text);
      if (is(D::ClickHouse)) {
        std::string_view rest = text;
        while (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t' || rest[0] == '\n' || rest[0] == '\r' ||
                                 rest[0] == '\f' || rest[0] == '\v'))
          rest.remove_prefix(1);
        if (rest.size() >= 7 && is_explain_word(rest.substr(0, 7)))
          output.append(count_unclosed_parens(text), ')');
      }
      return ok_status();
    }
    case K::Kill: {
      const auto& k = e.as<Kill>();
      write_keyword("KILL");
      if (k.kind) {
        write_space();
        write_keyword(*k.kind);
      }
      write_space();
      return generate_expression_guarded(k.this_);
    }
    case K::Execute: {
      const auto& x = e.as<ExecuteStatement>();
      write_keyword("EXECUTE");
      write_space();
      if (x.return_status) {
        write_raw(*x.return_status);
        write_raw(" = ");
      }
      TRY(generate_expression_guarded(x.this_));
      if (!x.prepared) {
        if (!x.parameters.empty()) {
          write_space();
          for (std::size_t i = 0; i < x.parameters.size(); ++i) {
            const ExecuteParameter& p = x.parameters[i];
            if (i) write_raw(", ");
            write_raw(p.name);
            if (!p.positional) {
              write_raw(" = ");
              TRY(generate_expression_guarded(p.value));
            }
            if (p.output) {
              write_space();
              write_keyword("OUTPUT");
            }
          }
        }
        if (x.suffix) {
          write_space();
          write_raw(*x.suffix);
        }
      } else if (!x.arguments.empty()) {
        write_raw('(');
        TRY(generate_list(x.arguments));
        write_raw(')');
      }
      return ok_status();
    }
    case K::Paren: {
      const auto& p = e.as<Paren>();
      if (p.this_.is(K::JoinedTable)) {
        TRY(generate_expression_guarded(p.this_));
      } else {
        write_raw('(');
        if (cfg_->pretty) {
          write_newline();
          ++indent_level;
          write_indent();
        }
        TRY(generate_expression_guarded(p.this_));
        if (cfg_->pretty) {
          write_newline();
          --indent_level;
          write_indent();
        }
        write_raw(')');
      }
      write_trailing_comments(p.trailing_comments);
      return ok_status();
    }
    case K::Annotated: {
      const auto& a = e.as<Annotated>();
      TRY(generate_expression_guarded(a.this_));
      write_trailing_comments(a.trailing_comments);
      return ok_status();
    }
    case K::Var: {
      const std::string& v = e.as<Var>().this_;
      if (is(D::MySQL) && v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
        for (char c : std::string_view(v).substr(2)) {
          bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
          if (!hex) {
            Identifier id;
            id.name = v;
            id.quoted = true;
            return write_identifier(id);
          }
        }
      }
      write_raw(v);
      return ok_status();
    }
    case K::Variadic:
      write_keyword("VARIADIC");
      write_space();
      return generate_expression_guarded(e.as<Variadic>().this_);
    case K::CreateSynonym: {
      const auto& c = e.as<CreateSynonym>();
      write_keyword("CREATE SYNONYM");
      write_space();
      TRY(generate_table_ref(c.name));
      write_space();
      write_keyword("FOR");
      write_space();
      return generate_table_ref(c.target);
    }
    case K::DefaultColumnConstraint: {
      const auto& d = e.as<DefaultColumnConstraint>();
      write_keyword("DEFAULT");
      write_space();
      TRY(generate_expression_guarded(d.this_));
      if (d.for_column) {
        write_space();
        write_keyword("FOR");
        write_space();
        TRY(write_identifier(*d.for_column));
      }
      return ok_status();
    }
    case K::JSONBContains: {
      const auto& b = e.as<BinaryFunc>();
      TRY(generate_expression_guarded(b.this_));
      write_space();
      write_raw(b.original_name ? std::string_view(*b.original_name) : std::string_view("?"));
      write_space();
      return generate_expression_guarded(b.expression);
    }
    default:
      return CoreError::internal("node kind routed to the wrong inline writer");
  }
}

}  // namespace zsql
