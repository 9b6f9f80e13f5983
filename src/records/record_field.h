#pragma once

#include <string_view>
#include <variant>

namespace records {

// One member of a record by its written name: the codecs go by a record's
// table of these, so a member is named once, in the order it is written.
// Every record's members carry an initializer, if only `{}`, so a designated
// initialiser may leave any of them out without a warning.
template <typename Record, typename... Types>
struct RecordField {
  std::string_view name;
  std::variant<Types Record::*...> member;
};

}  // namespace records
