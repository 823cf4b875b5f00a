// What a process of ours that died (kill -9, a lost node) left in a project: temporary files
// "<file>.part-<host>-<process>-<n>" beside what they were to replace, and farm job folders
// "<key>-<host>-<process>" in Tmp/farm. The names say whose they are; only those of this machine whose
// process no longer lives are taken away.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace host {

// The machine's name as these names carry it ("-" and "/" made "_").
std::string MachineName();

// Whether a process of this machine with that id lives.
bool ProcessLives(long pid);

// The process of a name made as above ("<host>-<process>" after the prefix), or 0 when it is none of this
// machine's.
long ProcessOfName(const std::string& rest);

// Removes the leftovers of dead processes from the project folder, its folders one level down and
// Tmp/farm; the paths it removed.
std::vector<std::string> RemoveLeftovers(const std::string& projectFolder);
// The same, each removal said on err.
void RemoveLeftovers(const std::string& projectFolder, std::ostream& err);

}  // namespace host
