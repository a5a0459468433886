/*
 * Supplies the out-of-line destructor and a default processing step that changes nothing.
 */
#include "toolkit/ProcessorBase.h"

ProcessorBase::~ProcessorBase() = default;

void ProcessorBase::processor(NSMutableAttributedString&) const {}
