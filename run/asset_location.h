// Where the run finds the assets that links name: pictures, documents and the pictures of
// 2D barcodes.
#pragma once

#include <cstdint>
#include <functional>

class UIDRef;

// 1 when the 2D-barcode module says the item is one of its barcodes; 0 otherwise, and when
// the module is absent. passThrough goes to the module unchanged (0: no file wanted).
//
// The asset location is not built yet: this answers 0, as without the module. A test can
// stand a function in for it; an empty function puts the default back.
std::uint8_t VORAIs2DBarcodeItem(const UIDRef& item, std::int32_t passThrough);
using Is2DBarcodeItemFn = std::function<std::uint8_t(const UIDRef& item, std::int32_t passThrough)>;
void SetIs2DBarcodeItemForTesting(Is2DBarcodeItemFn fn);
