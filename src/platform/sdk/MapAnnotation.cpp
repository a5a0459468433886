/*
 * Anchors the virtual destructor, so annotations deleted as MapAnnotation destroy their derived
 * part too.
 */
#include "sdk/MapAnnotation.h"

MapAnnotation::~MapAnnotation() = default;
