#pragma once

#include <string>

#include <nlohmann/json.hpp>

// The stock a note is about: only its symbol and display name. It shares its name with the full
// stock record of the stock feature, so it lives in its own namespace.
namespace veltaro::models {

class StockModel {
 public:
  StockModel(std::string symbol, std::string name)
      : symbol_(std::move(symbol)), name_(std::move(name)) {}

  const std::string& symbol() const { return symbol_; }
  const std::string& name() const { return name_; }

  // {"symbol": ..., "name": ...}, in that order.
  nlohmann::ordered_json toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["symbol"] = symbol_;
    json["name"] = name_;
    return json;
  }

 private:
  std::string symbol_;
  std::string name_;
};

}  // namespace veltaro::models
