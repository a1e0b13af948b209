/*
 * Splits "[HOST]" and "[HOST]:PORT" at the first ']'; "[::1]:" and "[::1]x" give no value, and
 * "[]" gives an empty host.
 */
#include "bracketed_host.h"

std::optional<BracketedHost> SplitBracketedHost(const QString& text) {
  if (!text.startsWith(QLatin1Char('['))) return std::nullopt;
  const qsizetype close = text.indexOf(QLatin1Char(']'));
  if (close < 0) return std::nullopt;
  const QString rest = text.mid(close + 1);
  if (!rest.isEmpty() && (!rest.startsWith(QLatin1Char(':')) || rest.size() == 1)) return std::nullopt;
  return BracketedHost{text.mid(1, close - 1), rest.mid(1)};
}
