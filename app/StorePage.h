#pragma once

#include <string>

// The settings key of the address that the home screen's store-page button opens.
inline constexpr const char* kStorePageAddressKey = "StorePageAddress";

// The store-page address from the application's settings, or the maker's page when none is set.
std::string storePageAddress();
