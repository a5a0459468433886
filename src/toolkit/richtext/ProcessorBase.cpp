/*
 * Supplies the do-nothing defaults: a subclass that overrides nothing leaves the text unchanged.
 */
#include "toolkit/richtext/ProcessorBase.h"

ProcessorBase::~ProcessorBase() = default;

void ProcessorBase::processor(NSMutableAttributedString&) const {}
