#include "tokens/keywords.hpp"

#include <algorithm>
#include <cstring>

namespace zsql {

namespace {

using T = TokenType;

constexpr std::pair<std::string_view, TokenType> kDefaultKeywords[] = {
    {"SELECT", T::Select}, {"FROM", T::From}, {"WHERE", T::Where}, {"AND", T::And}, {"OR", T::Or}, {"NOT", T::Not},
    {"AS", T::As}, {"ON", T::On}, {"JOIN", T::Join}, {"LEFT", T::Left}, {"RIGHT", T::Right}, {"INNER", T::Inner},
    {"OUTER", T::Outer}, {"OUTPUT", T::Output}, {"FULL", T::Full}, {"CROSS", T::Cross}, {"SEMI", T::Semi},
    {"ANTI", T::Anti}, {"STRAIGHT_JOIN", T::StraightJoin}, {"UNION", T::Union}, {"EXCEPT", T::Except},
    {"MINUS", T::Except}, {"INTERSECT", T::Intersect}, {"GROUP", T::Group}, {"CUBE", T::Cube},
    {"ROLLUP", T::Rollup}, {"WITHIN", T::Within}, {"ORDER", T::Order}, {"BY", T::By}, {"HAVING", T::Having},
    {"LIMIT", T::Limit}, {"OFFSET", T::Offset}, {"ORDINALITY", T::Ordinality}, {"FETCH", T::Fetch},
    {"FIRST", T::First}, {"NEXT", T::Next}, {"ONLY", T::Only}, {"KEEP", T::Keep}, {"IGNORE", T::Ignore},
    {"INPUT", T::Input}, {"CASE", T::Case}, {"WHEN", T::When}, {"THEN", T::Then}, {"ELSE", T::Else},
    {"END", T::End}, {"ENDIF", T::End}, {"NULL", T::Null}, {"TRUE", T::True}, {"FALSE", T::False}, {"IS", T::Is},
    {"IN", T::In}, {"BETWEEN", T::Between}, {"OVERLAPS", T::Overlaps}, {"LIKE", T::Like}, {"ILIKE", T::ILike},
    {"RLIKE", T::RLike}, {"REGEXP", T::RLike}, {"ESCAPE", T::Escape}, {"EXISTS", T::Exists},
    {"DISTINCT", T::Distinct}, {"ALL", T::All}, {"WITH", T::With}, {"CREATE", T::Create}, {"DROP", T::Drop},
    {"ALTER", T::Alter}, {"TRUNCATE", T::Truncate}, {"TABLE", T::Table}, {"VIEW", T::View}, {"INDEX", T::Index},
    {"COLUMN", T::Column}, {"CONSTRAINT", T::Constraint}, {"ADD", T::Add}, {"CASCADE", T::Cascade},
    {"RESTRICT", T::Restrict}, {"RENAME", T::Rename}, {"TEMPORARY", T::Temporary}, {"TEMP", T::Temporary},
    {"UNIQUE", T::Unique}, {"PRIMARY", T::PrimaryKey}, {"FOREIGN", T::ForeignKey}, {"KEY", T::Key},
    {"KILL", T::Kill}, {"REFERENCES", T::References}, {"DEFAULT", T::Default}, {"DECLARE", T::Declare},
    {"AUTO_INCREMENT", T::AutoIncrement}, {"AUTOINCREMENT", T::AutoIncrement}, {"MATERIALIZED", T::Materialized},
    {"REPLACE", T::Replace}, {"TO", T::To}, {"INSERT", T::Insert}, {"OVERWRITE", T::Overwrite},
    {"UPDATE", T::Update}, {"USE", T::Use}, {"WAREHOUSE", T::Warehouse}, {"GLOB", T::Glob}, {"DELETE", T::Delete},
    {"MERGE", T::Merge}, {"CACHE", T::Cache}, {"UNCACHE", T::Uncache}, {"REFRESH", T::Refresh},
    {"GRANT", T::Grant}, {"REVOKE", T::Revoke}, {"COMMENT", T::Comment}, {"COLLATE", T::Collate},
    {"INTO", T::Into}, {"VALUES", T::Values}, {"SET", T::Set}, {"SETTINGS", T::Settings},
    {"SEPARATOR", T::Separator}, {"ASC", T::Asc}, {"DESC", T::Desc}, {"NULLS", T::Nulls}, {"RESPECT", T::Respect},
    {"LAST", T::Last}, {"IF", T::If}, {"CAST", T::Cast}, {"TRY_CAST", T::TryCast}, {"SAFE_CAST", T::SafeCast},
    {"OVER", T::Over}, {"PARTITION", T::Partition}, {"PLACING", T::Placing}, {"WINDOW", T::Window},
    {"ROWS", T::Rows}, {"RANGE", T::Range}, {"FILTER", T::Filter}, {"NATURAL", T::Natural}, {"USING", T::Using},
    {"UNBOUNDED", T::Unbounded}, {"PRECEDING", T::Preceding}, {"FOLLOWING", T::Following}, {"CURRENT", T::Current},
    {"ROW", T::Row}, {"GROUPS", T::Groups}, {"RECURSIVE", T::Recursive}, {"BOTH", T::Both},
    {"LEADING", T::Leading}, {"TRAILING", T::Trailing}, {"INTERVAL", T::Interval}, {"TOP", T::Top},
    {"QUALIFY", T::Qualify}, {"SAMPLE", T::Sample}, {"TABLESAMPLE", T::TableSample}, {"BERNOULLI", T::Bernoulli},
    {"SYSTEM", T::System}, {"BLOCK", T::Block}, {"TIES", T::Ties}, {"LATERAL", T::Lateral}, {"LAMBDA", T::Lambda},
    {"APPLY", T::Apply}, {"CONNECT", T::Connect}, {"CLUSTER", T::Cluster}, {"DISTRIBUTE", T::Distribute},
    {"SORT", T::Sort}, {"PIVOT", T::Pivot}, {"PREWHERE", T::Prewhere}, {"UNPIVOT", T::Unpivot}, {"FOR", T::For},
    {"ANY", T::Any}, {"SOME", T::Some}, {"ASOF", T::AsOf}, {"PERCENT", T::Percent}, {"EXCLUDE", T::Exclude},
    {"NO", T::No}, {"OTHERS", T::Others}, {"OPERATOR", T::Operator}, {"SCHEMA", T::Schema},
    {"NAMESPACE", T::Namespace}, {"DATABASE", T::Database}, {"FUNCTION", T::Function}, {"PROCEDURE", T::Procedure},
    {"PROC", T::Procedure}, {"SEQUENCE", T::Sequence}, {"TRIGGER", T::Trigger}, {"TYPE", T::Type},
    {"DOMAIN", T::Domain}, {"RETURNS", T::Returns}, {"RETURNING", T::Returning}, {"LANGUAGE", T::Language},
    {"ROLLBACK", T::Rollback}, {"COMMIT", T::Commit}, {"BEGIN", T::Begin}, {"DESCRIBE", T::Describe},
    {"PREPARE", T::Prepare}, {"PRESERVE", T::Preserve}, {"TRANSACTION", T::Transaction},
    {"SAVEPOINT", T::Savepoint}, {"BODY", T::Body}, {"INCREMENT", T::Increment}, {"MINVALUE", T::Minvalue},
    {"MAXVALUE", T::Maxvalue}, {"CYCLE", T::Cycle}, {"NOCYCLE", T::NoCycle}, {"PRIOR", T::Prior},
    {"MATCH", T::Match}, {"MATCH_RECOGNIZE", T::MatchRecognize}, {"MEASURES", T::Measures},
    {"PATTERN", T::Pattern}, {"DEFINE", T::Define}, {"RUNNING", T::Running}, {"FINAL", T::Final},
    {"OWNED", T::Owned}, {"AFTER", T::After}, {"BEFORE", T::Before}, {"INSTEAD", T::Instead}, {"EACH", T::Each},
    {"STATEMENT", T::Statement}, {"REFERENCING", T::Referencing}, {"OLD", T::Old}, {"NEW", T::New}, {"OF", T::Of},
    {"CHECK", T::Check}, {"START", T::Start}, {"ENUM", T::Enum}, {"AUTHORIZATION", T::Authorization},
    {"RESTART", T::Restart}, {"DATE", T::Date}, {"TIME", T::Time}, {"TIMESTAMP", T::Timestamp},
    {"DATETIME", T::DateTime}, {"GENERATED", T::Generated}, {"IDENTITY", T::Identity}, {"ALWAYS", T::Always},
    {"LOAD", T::Load}, {"LOCAL", T::Local}, {"INPATH", T::Inpath}, {"INPUTFORMAT", T::InputFormat},
    {"SERDE", T::Serde}, {"SERDEPROPERTIES", T::SerdeProperties}, {"FORMAT", T::Format}, {"PRAGMA", T::Pragma},
    {"SHOW", T::Show}, {"SIBLINGS", T::Siblings}, {"COPY", T::Copy}, {"PUT", T::Put}, {"GET", T::Get},
    {"EXEC", T::Execute}, {"EXECUTE", T::Execute}, {"ISNULL", T::IsNull}, {"NOTNULL", T::NotNull},
};
static_assert(std::size(kDefaultKeywords) == 240);

}  // namespace

void KeywordMap::insert(std::string_view word, TokenType type) {
  // A word already present keeps its place in the entry list and gets the new kind.
  if (auto slot = find_slot(word)) {
    slots_[*slot].type = type;
    for (auto& entry : entries_)
      if (entry.first == word) entry.second = type;
    return;
  }
  // Words without a slot (see add_slot) are found in the entry list only.
  if (word.empty() || word.size() > UINT16_MAX || slots_.size() < entries_.size()) {
    for (auto& entry : entries_) {
      if (entry.first == word) {
        entry.second = type;
        return;
      }
    }
  }
  entries_.emplace_back(std::string(word), type);
  // New words go into the index directly while it stays at most a quarter full.
  if (index_.empty() || entries_.size() * 4 > index_.size()) {
    rebuild();
    return;
  }
  add_slot(entries_.back().first, type);
}

std::optional<std::size_t> KeywordMap::find_slot(std::string_view word) const {
  if (index_.empty() || word.empty() || word.size() > max_length_) return std::nullopt;
  uint64_t w[2] = {0, 0};
  std::memcpy(w, word.data(), std::min<std::size_t>(word.size(), 16));
  const uint32_t mask = static_cast<uint32_t>(index_.size() - 1);
  for (uint32_t i = hash(w[0], w[1], word.size()) & mask;; i = (i + 1) & mask) {
    const uint16_t slot = index_[i];
    if (slot == 0) return std::nullopt;
    const Slot& s = slots_[slot - 1];
    if (s.length == word.size() && std::string_view(pool_.data() + s.offset, s.length) == word) return slot - 1;
  }
}

void KeywordMap::add_slot(std::string_view word, TokenType type) {
  // Words that could never match a lookup (empty or too long for a slot) are kept only in
  // the entry list.
  if (word.empty() || word.size() > UINT16_MAX || slots_.size() >= UINT16_MAX - 1) return;
  uint64_t w[2] = {0, 0};
  std::memcpy(w, word.data(), std::min<std::size_t>(word.size(), 16));
  const uint32_t mask = static_cast<uint32_t>(index_.size() - 1);
  uint32_t i = hash(w[0], w[1], word.size()) & mask;
  while (index_[i] != 0) i = (i + 1) & mask;
  slots_.push_back(Slot{w[0], w[1], static_cast<uint32_t>(pool_.size()), static_cast<uint16_t>(word.size()), type});
  index_[i] = static_cast<uint16_t>(slots_.size());
  pool_ += word;
  max_length_ = std::max(max_length_, word.size());
}

bool KeywordMap::erase(std::string_view word) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == word; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  rebuild();
  return true;
}

void KeywordMap::clear() {
  entries_.clear();
  rebuild();
}

void KeywordMap::rebuild() {
  index_.clear();
  slots_.clear();
  pool_.clear();
  max_length_ = 0;
  std::size_t capacity = 256;
  while (capacity < entries_.size() * 4) capacity *= 2;
  index_.assign(capacity, 0);
  for (const auto& [word, type] : entries_) add_slot(word, type);
}

std::span<const std::pair<std::string_view, TokenType>> default_keyword_entries() { return kDefaultKeywords; }

KeywordMap build_keyword_map() {
  KeywordMap map;
  for (auto [word, type] : kDefaultKeywords) map.insert(word, type);
  return map;
}

const KeywordMap& default_keyword_map() {
  static const KeywordMap map = build_keyword_map();
  return map;
}

}  // namespace zsql
