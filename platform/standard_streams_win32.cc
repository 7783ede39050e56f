/*
 * Meets the start-up call with constant success and opens nothing.
 */
#include "platform/standard_streams.h"

int keep_standard_streams_open() { return 0; }
