#ifndef BRELLAX_PLATFORM_ENVIRONMENT_H_
#define BRELLAX_PLATFORM_ENVIRONMENT_H_

// Sets an environment variable for this process and the programs it starts;
// a nullptr value removes it. 0, or -1. (Tests point PATH at stand-ins.)
int set_env(const char* name, const char* value);

#endif  // BRELLAX_PLATFORM_ENVIRONMENT_H_
