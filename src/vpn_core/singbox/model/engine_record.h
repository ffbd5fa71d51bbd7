#pragma once
// Value records of the engine layer: QEL_RECORD, whose enumeration fields
// print as "Enumeration.value" through printedForm() where one is defined.

#include "foundation/model/record.h"

#define QEL_ENGINE_RECORD QEL_RECORD
