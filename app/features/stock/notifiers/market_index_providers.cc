#include "app/features/stock/notifiers/market_index_providers.h"

namespace veltaro {

const NotifierProvider<MarketIndicesNotifier> marketIndicesProvider("marketIndicesProvider",
                                                                    {.autoDispose = true});
const NotifierProvider<SectorsNotifier> sectorsProvider("sectorsProvider", {.autoDispose = true});

AppState<IndexListPtr> IndexListNotifier::build() {
  const auto& repository = ref().watch(stockRepositoryProvider);
  auto stream = sectors_ ? repository->getSectorsStream() : repository->getMarketIndicesStream();
  auto token = lifetime();
  // A replayed list arrives during build: hand it over once build has returned.
  subscription_ = stream.listen([this, token](const IndexListPtr& list) {
    postToMainLoop(token, [this, list] { setState(AppState<IndexListPtr>::success(list)); });
  });
  return AppState<IndexListPtr>::loading();
}

}  // namespace veltaro
