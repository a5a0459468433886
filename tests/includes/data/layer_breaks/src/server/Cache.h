/*
 * Defines the empty Cache that records/Record.h declares ahead.
 */
#pragma once

class Cache {
};
