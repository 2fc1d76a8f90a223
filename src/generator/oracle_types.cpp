// Oracle data types written for any target: the Oracle spelling for Oracle and the generic
// target, the nearest type elsewhere, with a recorded warning where the mapping loses something.
#include <fmt/format.h>

#include <algorithm>

#include "generator/dialect_groups.hpp"
#include "generator/generator.hpp"

namespace zsql {

namespace {

using D = DialectType;
using namespace gen_groups;
using O = OracleDataType;

enum class Family : uint8_t { Oracle, MySQL, TSQL, Postgres, Other };

// Targets whose character types cannot keep BYTE length semantics.
constexpr DialectSet kCharSemanticsTargets = {D::PostgreSQL, D::MySQL, D::Materialize, D::SingleStore, D::TiDB};

Family family_of(const Generator& g) {
  auto t = g.target();
  if (!t || *t == D::Generic || *t == D::Oracle) return Family::Oracle;
  if (in(*t, kMySQLFamily)) return Family::MySQL;
  if (in(*t, kTSQLFamily)) return Family::TSQL;
  if (in(*t, kPostgresFamily)) return Family::Postgres;
  return Family::Other;
}

constexpr std::string_view kNumberNoPrecisionMySQL = "Oracle NUMBER without precision or scale has no exact MySQL mapping";
constexpr std::string_view kNumberNoPrecisionTSQL = "Oracle NUMBER without precision or scale has no exact T-SQL mapping";
constexpr std::string_view kCharSemanticsTSQL =
    "Oracle CHAR length semantics require a national-character approximation in T-SQL";
constexpr std::string_view kByteSemantics = "Oracle BYTE character length semantics cannot be enforced by the target type";
constexpr std::string_view kLocalTzPostgres =
    "Oracle TIMESTAMP WITH LOCAL TIME ZONE has only an approximate PostgreSQL mapping";
constexpr std::string_view kTzMySQL = "Oracle TIMESTAMP WITH TIME ZONE loses its time zone in MySQL";
constexpr std::string_view kLocalTzMySQL = "Oracle TIMESTAMP WITH LOCAL TIME ZONE has only an approximate MySQL mapping";
constexpr std::string_view kLocalTzTSQL =
    "Oracle TIMESTAMP WITH LOCAL TIME ZONE loses session time-zone semantics in T-SQL";
constexpr std::string_view kYearToMonthNoType = "Oracle INTERVAL YEAR TO MONTH has no native target column type";
constexpr std::string_view kYearPrecisionLost = "Oracle INTERVAL YEAR leading precision cannot be preserved";
constexpr std::string_view kDayToSecondNoType = "Oracle INTERVAL DAY TO SECOND has no native target column type";
constexpr std::string_view kDayPrecisionLost = "Oracle INTERVAL DAY leading precision cannot be preserved";
constexpr std::string_view kRawLengthLost = "Oracle RAW length constraint is lost in PostgreSQL";
constexpr std::string_view kRowIdAsText = "Oracle ROWID physical row identity is reduced to its text representation";

}  // namespace

void Generator::write_keyword_with_length(std::string_view keyword, bool has_length, uint32_t length) {
  write_keyword(keyword);
  if (!has_length) return;
  write_raw('(');
  write_u64(length);
  write_raw(')');
}

Result<uint32_t> Generator::clamp_oracle_timestamp_precision(std::optional<uint32_t> precision, uint32_t maximum) {
  uint32_t p = precision.value_or(6);
  if (p > maximum)
    TRY(record_unsupported(fmt::format("Oracle timestamp precision {} exceeds the target maximum of {}", p, maximum)));
  return std::min(p, maximum);
}

Status Generator::generate_oracle_data_type(const OracleDataType& type) {
  const Family family = family_of(*this);
  auto with_length = [&](std::string_view keyword, std::optional<uint32_t> n) {
    write_keyword_with_length(keyword, n.has_value(), n.value_or(0));
  };
  auto text = [&](std::string s) { write_raw(s); };

  switch (type.tag()) {
    case O::Tag::Number: {
      const auto& n = type.as<O::Number>();
      const auto p = n.precision;
      const auto s = n.scale;
      if (family == Family::Oracle) {
        write_keyword("NUMBER");
        if (p || s) {
          write_raw('(');
          if (p) write_u64(*p);
          else write_raw('*');
          if (s) write_raw(fmt::format(", {}", *s));
          write_raw(')');
        }
        return ok_status();
      }
      if (p && s && *s != 0) {
        if (*s > 0) {
          uint32_t ps = *p, ss = static_cast<uint32_t>(*s);
          if (family == Family::MySQL || family == Family::TSQL) {
            uint32_t precision_limit = family == Family::MySQL ? 65 : 38;
            uint32_t scale_limit = family == Family::MySQL ? 30 : 38;
            uint32_t s2 = std::min(ss, scale_limit);
            uint32_t p2 = std::min(std::max(ps, s2), precision_limit);
            if (p2 != ps || ss > scale_limit)
              TRY(record_unsupported(fmt::format("Oracle NUMBER({}, {}) exceeds {} DECIMAL limits", *p, *s,
                                                 family == Family::MySQL ? "MySQL" : "T-SQL")));
            ps = p2, ss = s2;
          }
          text(fmt::format("DECIMAL({}, {})", ps, ss));
          return ok_status();
        }
        uint64_t widened = uint64_t{*p} + static_cast<uint64_t>(-static_cast<int64_t>(*s));
        switch (family) {
          case Family::MySQL:
            TRY(record_unsupported(fmt::format(
                "Oracle NUMBER({}, {}) negative-scale rounding cannot be enforced by MySQL", *p, *s)));
            text(fmt::format("DECIMAL({}, 0)", std::min<uint64_t>(widened, 65)));
            return ok_status();
          case Family::TSQL:
            TRY(record_unsupported(fmt::format(
                "Oracle NUMBER({}, {}) negative-scale rounding cannot be enforced by T-SQL", *p, *s)));
            text(fmt::format("DECIMAL({}, 0)", std::min<uint64_t>(widened, 38)));
            return ok_status();
          case Family::Postgres:
            text(fmt::format("NUMERIC({}, {})", *p, *s));
            return ok_status();
          default:
            TRY(record_unsupported(
                fmt::format("Oracle NUMBER({}, {}) negative-scale rounding may not be supported", *p, *s)));
            text(fmt::format("DECIMAL({}, 0)", std::min<uint64_t>(widened, 4294967295u)));
            return ok_status();
        }
      }
      if (p) {
        if (*p < 10) write_keyword("INT");
        else if (*p <= 18) write_keyword("BIGINT");
        else text(fmt::format("DECIMAL({}, 0)", *p));
        return ok_status();
      }
      if (s) {
        TRY(record_unsupported(fmt::format("Oracle NUMBER(*, {}) has no exact target mapping", *s)));
        write_keyword("DECIMAL");
        return ok_status();
      }
      switch (family) {
        case Family::MySQL:
          TRY(record_unsupported(kNumberNoPrecisionMySQL));
          write_keyword("DECIMAL(65, 30)");
          break;
        case Family::TSQL:
          TRY(record_unsupported(kNumberNoPrecisionTSQL));
          write_keyword("DECIMAL(38, 10)");
          break;
        case Family::Postgres:
          write_keyword("NUMERIC");
          break;
        default:
          write_keyword("DECIMAL");
          break;
      }
      return ok_status();
    }
    case O::Tag::Float: {
      auto given = type.as<O::Float>().precision;
      uint32_t p = given.value_or(126);
      switch (family) {
        case Family::Oracle: with_length("FLOAT", given); break;
        case Family::MySQL: write_keyword(p < 25 ? "FLOAT" : "DOUBLE"); break;
        case Family::Postgres: write_keyword(p < 25 ? "REAL" : "DOUBLE PRECISION"); break;
        case Family::TSQL:
          if (p >= 54) TRY(record_unsupported(fmt::format("Oracle FLOAT({}) exceeds T-SQL FLOAT precision", p)));
          text(fmt::format("FLOAT({})", std::min<uint32_t>(p, 53)));
          break;
        case Family::Other: write_keyword("DOUBLE PRECISION"); break;
      }
      return ok_status();
    }
    case O::Tag::BinaryFloat: {
      static constexpr std::string_view kNames[] = {"BINARY_FLOAT", "FLOAT", "REAL", "REAL", "FLOAT"};
      write_keyword(kNames[static_cast<int>(family)]);
      return ok_status();
    }
    case O::Tag::BinaryDouble: {
      static constexpr std::string_view kNames[] = {"BINARY_DOUBLE", "DOUBLE", "FLOAT", "DOUBLE PRECISION", "DOUBLE"};
      write_keyword(kNames[static_cast<int>(family)]);
      return ok_status();
    }
    case O::Tag::Date: {
      static constexpr std::string_view kNames[] = {"DATE", "DATETIME", "DATETIME2(0)", "TIMESTAMP(0)", "TIMESTAMP(0)"};
      write_keyword(kNames[static_cast<int>(family)]);
      return ok_status();
    }
    case O::Tag::Clob: {
      bool national = type.as<O::Clob>().national;
      static constexpr std::string_view kNames[] = {"CLOB", "LONGTEXT", "VARCHAR(MAX)", "TEXT", "TEXT"};
      if (national && family == Family::Oracle) write_keyword("NCLOB");
      else if (national && family == Family::TSQL) write_keyword("NVARCHAR(MAX)");
      else write_keyword(kNames[static_cast<int>(family)]);
      return ok_status();
    }
    case O::Tag::Blob: {
      static constexpr std::string_view kNames[] = {"BLOB", "LONGBLOB", "VARBINARY(MAX)", "BYTEA", "BLOB"};
      write_keyword(kNames[static_cast<int>(family)]);
      return ok_status();
    }
    case O::Tag::Long: {
      static constexpr std::string_view kRaw[] = {"LONG RAW", "LONGBLOB", "VARBINARY(MAX)", "BYTEA", "BLOB"};
      static constexpr std::string_view kText[] = {"LONG", "LONGTEXT", "VARCHAR(MAX)", "TEXT", "TEXT"};
      write_keyword((type.as<O::Long>().raw ? kRaw : kText)[static_cast<int>(family)]);
      return ok_status();
    }
    case O::Tag::Raw: {
      auto n = type.as<O::Raw>().length;
      if (family == Family::Postgres) {
        if (n) TRY(record_unsupported(kRawLengthLost));
        write_keyword("BYTEA");
      } else {
        with_length(family == Family::Oracle ? "RAW" : "VARBINARY", n);
      }
      return ok_status();
    }
    case O::Tag::RowId:
      if (family == Family::Oracle) {
        write_keyword("ROWID");
      } else {
        TRY(record_unsupported(kRowIdAsText));
        write_keyword("CHAR(18)");
      }
      return ok_status();
    case O::Tag::Character: {
      const auto& c = type.as<O::Character>();
      using CK = OracleCharacterKind;
      if (family == Family::Oracle) {
        static constexpr std::string_view kNames[] = {"CHAR", "VARCHAR2", "NCHAR", "NVARCHAR2"};
        write_keyword(kNames[static_cast<int>(c.kind)]);
        if (c.length) {
          write_raw('(');
          write_u64(*c.length);
          if (c.semantics) write_raw(*c.semantics == OracleLengthSemantics::Byte ? " BYTE" : " CHAR");
          write_raw(')');
        }
        return ok_status();
      }
      CK kind = c.kind;
      if (family == Family::Postgres) {
        if (kind == CK::NChar) kind = CK::Char;
        else if (kind == CK::NVarChar) kind = CK::VarChar;
      }
      if (family == Family::TSQL && (kind == CK::Char || kind == CK::VarChar) && c.semantics &&
          *c.semantics == OracleLengthSemantics::Char) {
        TRY(record_unsupported(kCharSemanticsTSQL));
        if (kind == CK::VarChar) with_length("NVARCHAR", c.length);
        else write_keyword_with_length("NCHAR", true, c.length.value_or(1));
        return ok_status();
      }
      if (c.semantics && *c.semantics == OracleLengthSemantics::Byte && target_in(kCharSemanticsTargets))
        TRY(record_unsupported(kByteSemantics));
      switch (kind) {
        case CK::Char: write_keyword_with_length("CHAR", true, c.length.value_or(1)); break;
        case CK::VarChar: with_length("VARCHAR", c.length); break;
        case CK::NChar: write_keyword_with_length("NCHAR", true, c.length.value_or(1)); break;
        case CK::NVarChar: with_length("NVARCHAR", c.length); break;
      }
      return ok_status();
    }
    case O::Tag::Timestamp: {
      const auto& t = type.as<O::Timestamp>();
      using TZ = OracleTimeZoneKind;
      switch (family) {
        case Family::Oracle:
          with_length("TIMESTAMP", t.precision);
          if (t.timezone == TZ::WithTimeZone) write_keyword(" WITH TIME ZONE");
          else if (t.timezone == TZ::WithLocalTimeZone) write_keyword(" WITH LOCAL TIME ZONE");
          return ok_status();
        case Family::Postgres: {
          TRY_ASSIGN(uint32_t p, clamp_oracle_timestamp_precision(t.precision, 6));
          if (t.timezone == TZ::WithLocalTimeZone) TRY(record_unsupported(kLocalTzPostgres));
          text(fmt::format(fmt::runtime(t.timezone == TZ::None ? "TIMESTAMP({})" : "TIMESTAMPTZ({})"), p));
          return ok_status();
        }
        case Family::MySQL: {
          uint32_t p = t.precision.value_or(6);
          if (p >= 7)
            TRY(record_unsupported(fmt::format("Oracle timestamp precision {} exceeds the target maximum of {}", p, 6)));
          p = std::min<uint32_t>(p, 6);
          if (t.timezone == TZ::WithTimeZone) TRY(record_unsupported(kTzMySQL));
          if (t.timezone == TZ::WithLocalTimeZone) TRY(record_unsupported(kLocalTzMySQL));
          text(fmt::format(fmt::runtime(t.timezone == TZ::WithLocalTimeZone ? "TIMESTAMP({})" : "DATETIME({})"), p));
          return ok_status();
        }
        case Family::TSQL: {
          TRY_ASSIGN(uint32_t p, clamp_oracle_timestamp_precision(t.precision, 7));
          if (t.timezone == TZ::WithLocalTimeZone) TRY(record_unsupported(kLocalTzTSQL));
          text(fmt::format(fmt::runtime(t.timezone == TZ::WithTimeZone ? "DATETIMEOFFSET({})" : "DATETIME2({})"), p));
          return ok_status();
        }
        case Family::Other:
          text(fmt::format(fmt::runtime(t.timezone == TZ::None ? "TIMESTAMP({})" : "TIMESTAMPTZ({})"), t.precision.value_or(6)));
          return ok_status();
      }
      return ok_status();
    }
    case O::Tag::IntervalYearToMonth: {
      auto yp = type.as<O::IntervalYearToMonth>().year_precision;
      if (family == Family::Oracle) {
        write_keyword("INTERVAL YEAR");
        if (yp) text(fmt::format("({})", *yp));
        write_keyword(" TO MONTH");
      } else if (family == Family::MySQL || family == Family::TSQL) {
        TRY(record_unsupported(kYearToMonthNoType));
        write_keyword("VARCHAR(30)");
      } else {
        if (yp) TRY(record_unsupported(kYearPrecisionLost));
        write_keyword("INTERVAL YEAR TO MONTH");
      }
      return ok_status();
    }
    case O::Tag::IntervalDayToSecond: {
      const auto& i = type.as<O::IntervalDayToSecond>();
      if (family == Family::Oracle) {
        write_keyword("INTERVAL DAY");
        if (i.day_precision) text(fmt::format("({})", *i.day_precision));
        write_keyword(" TO SECOND");
        if (i.fractional_seconds_precision) text(fmt::format("({})", *i.fractional_seconds_precision));
      } else if (family == Family::MySQL || family == Family::TSQL) {
        TRY(record_unsupported(kDayToSecondNoType));
        write_keyword("VARCHAR(30)");
      } else {
        if (i.day_precision) TRY(record_unsupported(kDayPrecisionLost));
        write_keyword("INTERVAL");
        if (i.fractional_seconds_precision) text(fmt::format("({})", *i.fractional_seconds_precision));
        write_keyword(" DAY TO SECOND");
      }
      return ok_status();
    }
  }
  return ok_status();
}

}  // namespace zsql
