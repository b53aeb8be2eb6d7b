/*
 * Holds the session's non-atomic values behind one mutex; every getter returns a copy taken under
 * the lock and every setter moves its value in under it. The catalogue snapshot and the delays
 * measured for it are kept together, and FindNode joins them.
 */
#include "main/session_values.h"

std::optional<NodeRecord> SessionValues::SelectedNode() const {
    std::lock_guard lock(mutex_);
    return selectedNode_;
}

void SessionValues::SetSelectedNode(std::optional<NodeRecord> node) {
    std::lock_guard lock(mutex_);
    selectedNode_ = std::move(node);
}

std::optional<NodeRecord> SessionValues::SelectedBridge() const {
    std::lock_guard lock(mutex_);
    return selectedBridge_;
}

void SessionValues::SetSelectedBridge(std::optional<NodeRecord> bridge) {
    std::lock_guard lock(mutex_);
    selectedBridge_ = std::move(bridge);
}

std::optional<NodeRecord> SessionValues::ConnectionNode() const {
    std::lock_guard lock(mutex_);
    return connectionNode_;
}

void SessionValues::SetConnectionNode(std::optional<NodeRecord> node) {
    std::lock_guard lock(mutex_);
    connectionNode_ = std::move(node);
}

std::wstring SessionValues::DefaultGateway() const {
    std::lock_guard lock(mutex_);
    return defaultGateway_;
}

void SessionValues::SetDefaultGateway(std::wstring gateway) {
    std::lock_guard lock(mutex_);
    defaultGateway_ = std::move(gateway);
}

std::wstring SessionValues::BillingNodeAddress() const {
    std::lock_guard lock(mutex_);
    return billingNodeAddress_;
}

void SessionValues::SetBillingNodeAddress(std::wstring address) {
    std::lock_guard lock(mutex_);
    billingNodeAddress_ = std::move(address);
}

CatalogueSnapshot SessionValues::Catalogue() const {
    std::lock_guard lock(mutex_);
    return catalogue_;
}

void SessionValues::PublishCatalogue(CatalogueSnapshot catalogue) {
    std::lock_guard lock(mutex_);
    catalogue_ = std::move(catalogue);
    // The delays are cleared under the same lock as the swap, so no reader sees the new catalogue
    // with delays measured for the old one.
    delays_.clear();
}

int32_t SessionValues::MeasuredDelay(const std::wstring& ip) const {
    std::lock_guard lock(mutex_);
    auto found = delays_.find(ip);
    return found == delays_.end() ? -1 : found->second;
}

void SessionValues::RecordDelay(const std::wstring& ip, int32_t delay) {
    std::lock_guard lock(mutex_);
    // A repeated address overwrites its earlier delay; an address is stored even when the
    // catalogue has no node for it.
    delays_[ip] = delay;
}

std::optional<NodeRecord> SessionValues::FindNode(const std::wstring& ip) const {
    std::lock_guard lock(mutex_);
    if (catalogue_ == nullptr) {
        return std::nullopt;
    }
    std::optional<NodeRecord> node;
    // Public nodes are found by map key, and private nodes are searched one by one only after
    // that. A recorded delay replaces the copy's delay, for example 42 instead of the catalogue's
    // own value; without one the catalogue's value stays.
    if (auto found = catalogue_->nodes.find(ip); found != catalogue_->nodes.end()) {
        node = found->second;
    } else {
        for (const NodeRecord& privateNode : catalogue_->privateNodes) {
            if (privateNode.ip == ip) {
                node = privateNode;
                break;
            }
        }
    }
    if (node) {
        if (auto delay = delays_.find(ip); delay != delays_.end()) {
            node->delay = delay->second;
        }
    }
    return node;
}
