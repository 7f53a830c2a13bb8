// The scouting reports (zsreport.txt): one short report in plain baseball prose for every stock
// player, written from his ratings, hands, position and last season's figures, stored after
// the NUL that his player code counts to (report n follows the n-th NUL; the file begins with a
// title and has no NUL after the last report).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr const char kScoutReportFile[] = "zsreport.txt";

// The file's bytes from the stock-player file's bytes (825 records of 200 bytes); empty with
// the reason in error when the records are not that or two players share a code.
std::vector<uint8_t> MakeScoutReports(const std::vector<uint8_t> &players, std::string &error);
// Reads zplayers.att from dataDir and writes zsreport.txt into frontendDir; "" when all is well.
std::string WriteScoutReports(const std::string &dataDir, const std::string &frontendDir);
