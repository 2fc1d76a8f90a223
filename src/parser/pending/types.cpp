// Methods of this area that are not built yet: each answers that it is not available.
#include "parser/parser.hpp"

namespace zsql {

Result<DataType> Parser::parse_type() { return CoreError::internal("parse_type is not available yet"); }

Result<DataType> Parser::parse_cast_data_type() { return CoreError::internal("parse_cast_data_type is not available yet"); }

Result<DataType> Parser::data_type_from_name(std::string_view) { return CoreError::internal("data_type_from_name is not available yet"); }

std::string Parser::data_type_to_text(const DataType&) { return {}; }

}  // namespace zsql
