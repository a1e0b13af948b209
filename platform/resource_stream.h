#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Raised when a resource is not carried in the executable.
class ResourceNotFound : public std::runtime_error {
 public:
  explicit ResourceNotFound(const std::string& name);
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// The bytes of the embedded resource NAME; throws ResourceNotFound when it is missing.
std::vector<std::uint8_t> ReadResource(const std::string& name);

// Whether the executable carries the resource NAME.
bool ResourceExists(const std::string& name);

// The names of every resource the executable carries, sorted.
std::vector<std::string> ResourceNames();
