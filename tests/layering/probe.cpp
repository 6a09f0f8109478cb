// Compiled once per layering case, with the include root of one engine module only: PROBE_HEADER
// names the header that module includes.
#include PROBE_HEADER
