/*
 * Defines an empty Record and only declares Cache, which server/Cache.h defines.
 */
#pragma once

struct Record {
};
class Cache;
