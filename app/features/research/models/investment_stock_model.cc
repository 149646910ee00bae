/*
 * Reads an investment pick from JSON or a cloud document, writes it back to both and formats its
 * figures. The cloud reading ends in the strict JSON one and the cloud writing starts from the
 * JSON map. A new field therefore goes into the reader, the writer and the field list.
 */
#include "app/features/research/models/investment_stock_model.h"

#include "app/core/models/record_semantics.h"

#include "app/features/research/models/premium_fields.h"

namespace veltaro {

using namespace premium_fields;

InvestmentStockModel InvestmentStockModel::fromJson(const CloudJson& j) {
  InvestmentStockModel m;
  // The record has no `date` member, so the shared head reads only the id, symbol and name.
  readHead(j, m);
  m.eps = requiredNumber(j, "eps");
  m.pe = requiredNumber(j, "pe");
  m.divYield = requiredNumber(j, "divYield");
  m.reason = requiredText(j, "reason");
  readTail(j, m);
  return m;
}

InvestmentStockModel InvestmentStockModel::fromFirestore(const DocumentSnapshot& document) {
  return fromJson(documentMap(document, {"publishedAt", "createdAt", "updatedAt"}));
}

std::string InvestmentStockModel::epsDisplay() const {
  return fixed(eps, 2);
}
std::string InvestmentStockModel::peDisplay() const {
  return fixed(pe, 2);
}
std::string InvestmentStockModel::divYieldDisplay() const {
  // The yield is already a percentage and is not multiplied: 3.5 gives "3.50%".
  return fixed(divYield, 2) + "%";
}

CloudJson InvestmentStockModel::toJson() const {
  CloudJson j = CloudJson::object();
  writeHead(j, *this);
  j["eps"] = eps;
  j["pe"] = pe;
  j["divYield"] = divYield;
  j["reason"] = reason;
  writeTail(j, *this);
  return j;
}

CloudJson InvestmentStockModel::toFirestore() const {
  return pickDocument(*this);
}

namespace {

constexpr auto kInvestmentStockModelFields = [](auto&& f, auto&... r) {
  pickHeadFields(f, r...);
  f("eps", r.eps...);
  f("pe", r.pe...);
  f("divYield", r.divYield...);
  f("reason", r.reason...);
  pickTailFields(f, r...);
};

}  // namespace

VELTARO_RECORD_HASH_AND_TEXT(InvestmentStockModel, kInvestmentStockModelFields)

}  // namespace veltaro
