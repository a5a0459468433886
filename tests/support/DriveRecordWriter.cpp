// The record writer for crm-drive scripts, registered as
// "CrmDriveRecordWriter" and set up as a customer's detail screen sets it up.
// Nothing in the client opens the writer yet, so scripts push it by this name.
#include "CustomerRecordWriter.h"
#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QStringLiteral("CrmDriveRecordWriter"),
                                                         []() -> UIViewController* { return customerRecordWriter(); });

} // namespace
