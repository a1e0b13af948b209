// "[ADDRESS]" and "[ADDRESS]:PORT": the written form of an IPv6 address
// beside a port, whose own colons would otherwise be taken for the port's.
#pragma once

#include <QString>

#include <optional>

struct BracketedHost {
  QString host;  // between the brackets
  QString port;  // the text after "]:", empty when no port follows
};

// The parts of a text that starts with '['; no value when the text does
// not start so, has no ']' or holds anything but ":PORT" after it.
std::optional<BracketedHost> SplitBracketedHost(const QString& text);
