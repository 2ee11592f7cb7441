// Compiled only by the layer tests: a package's view of the headers, asked for one header.
#include PODIUM_PROBE_HEADER
