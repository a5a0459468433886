// Defines one global flag, set to true and visible to the linker.
bool crmPlatformLinked = true;
