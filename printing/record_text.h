#pragma once
// The one place where printing and the calendar export read a record's text: each field as
// UTF-8, exactly what the user sees in the form.

#include <string>

#include "app/address_record.h"

namespace venra::printing {

// Field n of the record (0 ... 16, kAddressFields order) as UTF-8.
std::string recordField(const app::AddressRecord& record, int n);

}  // namespace venra::printing
