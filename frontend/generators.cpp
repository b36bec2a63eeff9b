// TODO(placeholder): replaced by the statistics generators.
#include "frontend/generators.h"
void gen_psq(const std::string&) {}
void gen_mstats(const std::string&) {}
