/*
 * Defines the base's constructor and destructor out of line, both defaulted.
 */
#include "records/StoredRecord.h"

StoredRecord::StoredRecord() = default;

StoredRecord::~StoredRecord() = default;
