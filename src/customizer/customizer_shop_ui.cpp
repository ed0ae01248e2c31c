/*
 * Builds and refreshes the shop's screens. The tab switch makes a toggle and a panel per shop
 * group, the panel makes a list per category, and the list makes a view per item. Item views copy
 * their state from the category and refresh on its selection event, while prices and buttons
 * refresh through the shop channel and the wallet's event. Showing a group updates its views first
 * and then notifies the channel. The buy button, the badge and the open button stand apart from
 * this tree and listen for events while enabled.
 */
#include "customizer/customizer_shop_ui.h"

#include <algorithm>
#include <filesystem>

#include "customizer/customizer_shop.h"
#include "framework/localization_key.h"
#include "framework/localization_manager.h"
#include "framework/localized_text.h"
#include "platform/assets/asset_store.h"
#include "platform/assets/reflection.h"
#include "platform/core/engine.h"
#include "platform/core/format.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/game_events.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"

namespace Interface::CustomizerUI {

namespace Localization = Keystack::Systems::Localization;

namespace {

const Localization::LocalizationKey kLockedLevel{"shop.locked_level"};

// An unset reference is ignored, so prefabs may leave out optional parts.
void SetActive(const Platform::Ref<Platform::GameObject>& object, bool active) {
    if (Platform::GameObject* go = object.Get()) go->SetActive(active);
}

// Without a dedicated parent object, new children go under the component's own object.
Platform::Transform* TransformOf(const Platform::Ref<Platform::GameObject>& object, const Platform::Component& fallback) {
    if (Platform::GameObject* go = object.Get()) return &go->GetTransform();
    return &fallback.GetGameObject().GetTransform();
}

// A picture that exists and decodes; anything else gets the neutral tile, without a log line for
// a missing picture (the icons come from their own content step).
bool IconLoads(const std::string& icon) {
    if (icon.empty()) return false;
    std::string path = icon;
    const size_t slash = path.rfind('/');
    // Adds ".png" when the last path part has no dot. "icons/hat" becomes "icons/hat.png" and
    // "icons/hat.tga" stays. In "v1.2/hat" the search starts at the slash, so the dot in the
    // folder name does not count.
    if (path.find('.', slash == std::string::npos ? 0 : slash) == std::string::npos) path += ".png";
    std::error_code ec;
    // Tested on disk before loading, so that a missing picture never reaches the asset store. The
    // error_code overload reports a failed lookup as false instead of throwing.
    const std::filesystem::path file = Platform::AssetStore::Root() / path;
    if (!std::filesystem::is_regular_file(file, ec) || !Platform::AssetStore::StaysInsideRoot(file)) return false;
    const auto* texture = Platform::AssetStore::Load<Platform::Render::Texture>(path);
    return texture != nullptr && texture->Width() > 0 && texture->Height() > 0;
}

}  // namespace

// ---------------------------------------------------------------- item view

void CustomizerShopItem::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_lockedTextFormat", &CustomizerShopItem::_lockedTextFormat);
    r.Field("_highlightBackground", &CustomizerShopItem::_highlightBackground);
    r.Field("_highLightImage", &CustomizerShopItem::_highLightImage);
    r.Field("_lockedView", &CustomizerShopItem::_lockedView);
    r.Field("_selectedView", &CustomizerShopItem::_selectedView);
    r.Field("_notBoughtView", &CustomizerShopItem::_notBoughtView);
    r.Field("_rouletteSelectedView", &CustomizerShopItem::_rouletteSelectedView);
    r.Field("_lockedLevelText", &CustomizerShopItem::_lockedLevelText);
    r.Field("_icon", &CustomizerShopItem::_icon);
    r.Field("_placeholderColor", &CustomizerShopItem::_placeholderColor);
    r.Field("selectSoundSpawnPrefab", &CustomizerShopItem::selectSoundSpawnPrefab);
}

// The level decides what is locked, so a view looks at its state again when the next level starts.
void CustomizerShopItem::Awake() {
    Platform::UI::GameEvents::Listen(this, "StartNextLevel", [this] { UpdateState(); });
    if (auto* button = GetComponent<Platform::UI::Button>()) button->OnClick.Subscribe(this, [this] { Select(); });
}

// The category's callback drops this view by itself once it is gone.
void CustomizerShopItem::OnDestroy() { Platform::UI::GameEvents::UnlistenAll(this); }

// May be called again with another category: the old subscription is dropped first, otherwise the
// view would go on reacting to the former category. The subscription is also how the item worn
// before loses its mark when another one is chosen.
void CustomizerShopItem::SetUp(CustomizerCategory* category, const CustomizerObjectConfig* item) {
    if (_category != nullptr) _category->OnSelectedChanged.Unsubscribe(_categorySubscription);
    _category = category;
    _config = item;
    if (_category != nullptr)
        _categorySubscription = _category->OnSelectedChanged.Subscribe(this, [this](CustomizerCategory&) { UpdateState(); });
    ShowIcon();
    UpdateState();
}

void CustomizerShopItem::ShowIcon() {
    Platform::UI::Image* icon = _icon.Get();
    if (icon == nullptr) return;
    // Remembers whether a real picture is shown. The colour is set in both branches, because a
    // reused view may still carry the other branch's tint.
    _showsIcon = _config != nullptr && IconLoads(_config->Icon);
    if (_showsIcon) {
        icon->SetSprite(_config->Icon);
        // White leaves the picture's own colours unchanged.
        icon->SetColor({1.f, 1.f, 1.f, 1.f});
    } else {
        icon->SetSprite({});
        icon->SetColor(_placeholderColor);
    }
}

// Reads the state afresh from the category. Before SetUp there is nothing to read and the view
// stays as it is.
void CustomizerShopItem::UpdateState() {
    if (_category == nullptr || _config == nullptr) return;
    SetUpState(_category->IsLocked(_config), _category->IsBought(_config), _category->IsSelected(_config));
}

// Stores the flags that Select relies on and picks one view. Locked wins over not bought, and that
// wins over selected: an item that is locked and bought shows as locked, and one that is selected
// but not bought shows as not bought.
void CustomizerShopItem::SetUpState(bool isLocked, bool isBought, bool isSelected) {
    IsLocked = isLocked;
    IsBought = isBought;
    IsSelected = isSelected;
    if (IsLocked) SetLockedView();
    else if (!IsBought) SetNotBoughtView();
    else if (IsSelected) SetSelectedView();
    else SetNotSelectedView();
}

// The common starting point of the state views: with everything off first, two overlays can never
// be on together. It also resets _view, so callers set their own value after it.
void CustomizerShopItem::EmptyView() {
    SetActive(_lockedView, false);
    SetActive(_selectedView, false);
    SetActive(_notBoughtView, false);
    SetActive(_rouletteSelectedView, false);
    UnSetHighLighted();
    _view = View::Empty;
}

void CustomizerShopItem::SetLockedView() {
    EmptyView();
    SetActive(_lockedView, true);
    if (Platform::UI::Text* text = _lockedLevelText.Get()) {
        // The format from the component serves as a fallback when no localization manager exists.
        // Either text receives the category's unlock level as its argument.
        std::string format = _lockedTextFormat;
        if (auto* texts = Localization::LocalizationManager::Instance()) format = texts->GetLocalizedValue(kLockedLevel);
        text->SetText(Platform::Format(format, _category != nullptr ? _category->UnlockLevel : 0));
    }
    _view = View::Locked;
}

void CustomizerShopItem::SetNotBoughtView() {
    EmptyView();
    SetActive(_notBoughtView, true);
    _view = View::NotBought;
}

void CustomizerShopItem::SetSelectedView() {
    EmptyView();
    SetActive(_selectedView, true);
    SetHighLighted();
    _view = View::Selected;
}

// An owned item that is not worn has no overlay of its own, so _view stays Empty.
void CustomizerShopItem::SetNotSelectedView() { EmptyView(); }

// Prefabs with _highlightBackground off keep the image disabled even for a worn or flashed item.
void CustomizerShopItem::SetHighLighted() {
    if (Platform::UI::Image* image = _highLightImage.Get()) image->SetEnabled(_highlightBackground);
}

void CustomizerShopItem::UnSetHighLighted() {
    if (Platform::UI::Image* image = _highLightImage.Get()) image->SetEnabled(false);
}

// Covers the normal state for one flash without touching the stored flags. Turning to the item's
// page makes a flash visible that would otherwise happen on a hidden page.
void CustomizerShopItem::SetRouletteSelectedView() {
    EmptyView();
    SetHighLighted();
    SetActive(_rouletteSelectedView, true);
    _view = View::Roulette;
    ShowOnItsPage();
}

// Climbs from the parent to the nearest category list. A view that is not inside a list does
// nothing here.
void CustomizerShopItem::ShowOnItsPage() {
    for (Platform::Transform* t = GetGameObject().GetTransform().Parent(); t != nullptr; t = t->Parent())
        if (auto* list = t->GetGameObject().GetComponent<CustomizerCategoryShopList>()) {
            list->ShowItem(_config);
            return;
        }
}

// UpdateState brings back the normal view after the flash. The flash parts are switched off
// separately, since UpdateState returns early for a view without an item.
void CustomizerShopItem::UnSetRouletteSelectedView() {
    UnSetHighLighted();
    SetActive(_rouletteSelectedView, false);
    UpdateState();
}

// Uses the flags from the last SetUpState and does not ask the category again, so ownership
// changes need an UpdateState first. A refused click makes no sound.
void CustomizerShopItem::Select() {
    if (IsLocked || !IsBought || _category == nullptr) return;
    if (const Platform::GameObject* sound = selectSoundSpawnPrefab.Get()) Platform::Object::Instantiate(*sound);
    _category->SetSelected(_config);
}

// ---------------------------------------------------------------- category list

void CustomizerCategoryShopList::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_listParent", &CustomizerCategoryShopList::_listParent);
    r.Field("_shopItemPrefab", &CustomizerCategoryShopList::_shopItemPrefab);
    r.Field("_titleText", &CustomizerCategoryShopList::_titleText);
    r.Field("_previousPage", &CustomizerCategoryShopList::_previousPage);
    r.Field("_nextPage", &CustomizerCategoryShopList::_nextPage);
    r.Field("_itemsPerPage", &CustomizerCategoryShopList::_itemsPerPage);
}

void CustomizerCategoryShopList::Awake() {
    // ShowPage clamps its argument, so stepping before the first or past the last page stays on
    // that page.
    if (auto* b = _previousPage.Get()) b->OnClick.Subscribe(this, [this] { ShowPage(_page - 1); });
    if (auto* b = _nextPage.Get()) b->OnClick.Subscribe(this, [this] { ShowPage(_page + 1); });
}

// Creates the views and appends them to those already there, so it is meant to run once per list.
// The order in _configsShopItems decides the page of each item.
const CustomizerCategoryShopList::ItemViews& CustomizerCategoryShopList::SetUpList(CustomizerCategory* category,
                                                                                   const std::string& titleKey) {
    _category = category;
    const CustomizerShopItem* prefab = _shopItemPrefab.Get();
    if (category != nullptr && prefab != nullptr) {
        // The default item comes first and so lands on the first page. It may be null, which the
        // loop skips.
        std::vector<const CustomizerObjectConfig*> items{category->GetDefault()};
        for (const CustomizerObjectConfig* item : category->GetCustomConfigs()) items.push_back(item);
        for (const CustomizerObjectConfig* item : items) {
            if (item == nullptr) continue;
            CustomizerShopItem& view = Platform::Object::Instantiate(*prefab, TransformOf(_listParent, *this));
            view.GetGameObject().SetName(item->Key);
            view.SetUp(category, item);
            _configsShopItems.emplace_back(item, &view);
        }
    }
    if (Platform::UI::Text* title = _titleText.Get()) {
        // A category without a title key hides the title object rather than showing an empty line.
        title->GetGameObject().SetActive(!titleKey.empty());
        // A LocalizedText component takes the key itself; a plain text shows the string as given.
        if (auto* localized = title->GetGameObject().GetComponent<Localization::LocalizedText>()) localized->SetKey(titleKey);
        else title->SetText(titleKey);
    }
    // Runs after the views exist, because it switches each one on or off. With no views it still
    // sets up the page buttons.
    ShowPage(0);
    return _configsShopItems;
}

CustomizerShopItem* CustomizerCategoryShopList::ViewOf(const CustomizerObjectConfig* item) const {
    for (const auto& [config, view] : _configsShopItems)
        if (config == item) return view;
    return nullptr;
}

// Rounds up: 7 items at 3 per page give (7 + 2) / 3 = 3 pages. The answer is at least 1, also for
// an empty list or with paging off, so the clamp in ShowPage has a valid range.
int32_t CustomizerCategoryShopList::PageCount() const {
    const auto count = static_cast<int32_t>(_configsShopItems.size());
    if (_itemsPerPage <= 0 || count == 0) return 1;
    return (count + _itemsPerPage - 1) / _itemsPerPage;
}

void CustomizerCategoryShopList::ShowPage(int32_t page) {
    _page = std::clamp(page, 0, PageCount() - 1);
    for (size_t i = 0; i < _configsShopItems.size(); ++i) {
        // With 3 items per page, index 7 belongs to page 2, counted from 0. A page size of 0 or
        // less shows everything.
        const bool onPage = _itemsPerPage <= 0 || static_cast<int32_t>(i) / _itemsPerPage == _page;
        _configsShopItems[i].second->GetGameObject().SetActive(onPage);
    }
    // A single page needs no buttons, so both are hidden; otherwise they stay visible and the one
    // with nowhere to go is disabled.
    const bool paged = PageCount() > 1;
    if (auto* b = _previousPage.Get()) {
        b->GetGameObject().SetActive(paged);
        b->SetInteractable(_page > 0);
    }
    if (auto* b = _nextPage.Get()) {
        b->GetGameObject().SetActive(paged);
        b->SetInteractable(_page < PageCount() - 1);
    }
}

// Without paging the item is already visible. An item that is not in the list leaves the page as
// it is.
void CustomizerCategoryShopList::ShowItem(const CustomizerObjectConfig* item) {
    if (_itemsPerPage <= 0) return;
    for (size_t i = 0; i < _configsShopItems.size(); ++i)
        if (_configsShopItems[i].first == item) ShowPage(static_cast<int32_t>(i) / _itemsPerPage);
}

// ---------------------------------------------------------------- group panel

void CustomizerGroupPanel::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_shopListPrefab", &CustomizerGroupPanel::_shopListPrefab);
    r.Field("_listsParent", &CustomizerGroupPanel::_listsParent);
}

// Appends one list per category to _shopLists and returns them all. A missing prefab returns the
// existing lists unchanged.
const std::vector<CustomizerCategoryShopList*>& CustomizerGroupPanel::SetUpLists(
    const std::vector<CustomizerCategory*>& categories, const std::vector<std::string>& titleKeys) {
    const CustomizerCategoryShopList* prefab = _shopListPrefab.Get();
    if (prefab == nullptr) return _shopLists;
    for (size_t i = 0; i < categories.size(); ++i) {
        CustomizerCategory* category = categories[i];
        if (category == nullptr) continue;
        CustomizerCategoryShopList& list = Platform::Object::Instantiate(*prefab, TransformOf(_listsParent, *this));
        const std::string& path = category->AssetPath();
        // Names the object after the last part of the asset path. Without a slash rfind gives
        // npos, npos + 1 wraps to 0, and the whole path is used.
        list.GetGameObject().SetName(path.substr(path.rfind('/') + 1));
        // Indexed by the position in categories, null entries included, so the titles stay lined
        // up. A category beyond the end of the titles gets none.
        list.SetUpList(category, i < titleKeys.size() ? titleKeys[i] : std::string());
        _shopLists.push_back(&list);
    }
    return _shopLists;
}

// ---------------------------------------------------------------- tab toggle

void CategoryGroupToggle::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_enabledTextColor", &CategoryGroupToggle::_enabledTextColor);
    r.Field("_disabledTextColor", &CategoryGroupToggle::_disabledTextColor);
    r.Field("_nameText", &CategoryGroupToggle::_nameText);
    r.Field("_toggleComponent", &CategoryGroupToggle::_toggleComponent);
}

void CategoryGroupToggle::Awake() {
    if (Platform::UI::Toggle* toggle = _toggleComponent.Get())
        toggle->OnValueChanged.Subscribe(this, [this](bool) { UpdateTextColor(); });
}

// Sets the first colour, as the toggle reports changes and not its starting value.
void CategoryGroupToggle::Start() { UpdateTextColor(); }

void CategoryGroupToggle::SetName(const std::string& name) {
    Platform::UI::Text* text = _nameText.Get();
    if (text == nullptr) return;
    if (auto* localized = text->GetGameObject().GetComponent<Localization::LocalizedText>()) localized->SetKey(name);
    else text->SetText(name);
}

void CategoryGroupToggle::UpdateTextColor() {
    Platform::UI::Text* text = _nameText.Get();
    const Platform::UI::Toggle* toggle = _toggleComponent.Get();
    if (text == nullptr || toggle == nullptr) return;
    text->SetColor(toggle->IsOn() ? _enabledTextColor : _disabledTextColor);
}

// A tab without a toggle counts as off, so it can never become the selected one.
bool CustomizerUISwitchGroup::IsOn() const {
    const Platform::UI::Toggle* toggle = GroupToggle != nullptr ? GroupToggle->ToggleComponent() : nullptr;
    return toggle != nullptr && toggle->IsOn();
}

// ---------------------------------------------------------------- tabs

void CustomizerCategoryGroupSwitch::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_customizerShopChannel", &CustomizerCategoryGroupSwitch::_customizerShopChannel);
    r.Field("_togglesGroup", &CustomizerCategoryGroupSwitch::_togglesGroup);
    r.Field("_togglesParent", &CustomizerCategoryGroupSwitch::_togglesParent);
    r.Field("_categoryGroupTogglePrefab", &CustomizerCategoryGroupSwitch::_categoryGroupTogglePrefab);
    r.Field("_groupPaneldParent", &CustomizerCategoryGroupSwitch::_groupPaneldParent);
    r.Field("_customizerGroupPanelPrefab", &CustomizerCategoryGroupSwitch::_customizerGroupPanelPrefab);
}

// Builds the tabs and shows the first. The tabs keep pointers into shopGroups, so that vector must
// outlive them and must not be resized. Does nothing when either prefab is missing, and the switch
// then stays not set up.
void CustomizerCategoryGroupSwitch::SetUpGroups(const std::vector<CustomizeShopGroup>& shopGroups) {
    const CategoryGroupToggle* togglePrefab = _categoryGroupTogglePrefab.Get();
    const CustomizerGroupPanel* panelPrefab = _customizerGroupPanelPrefab.Get();
    if (togglePrefab == nullptr || panelPrefab == nullptr) return;
    _groups.reserve(shopGroups.size());
    for (const CustomizeShopGroup& shopGroup : shopGroups) {
        CategoryGroupToggle& toggle = Platform::Object::Instantiate(*togglePrefab, TransformOf(_togglesParent, *this));
        // "shop.tab.hats" gives an object named "hats"; a name without a dot is used whole.
        toggle.GetGameObject().SetName(shopGroup.GroupName.substr(shopGroup.GroupName.rfind('.') + 1));
        toggle.SetName(shopGroup.GroupName);
        CustomizerGroupPanel& panel = Platform::Object::Instantiate(*panelPrefab, TransformOf(_groupPaneldParent, *this));
        panel.GetGameObject().SetName(toggle.GetGameObject().Name());
        std::vector<CustomizerCategory*> categories;
        // Null references are passed on rather than dropped, because SetUpLists matches categories
        // and names by position.
        for (const auto& ref : shopGroup.Categories) categories.push_back(ref.Get());
        panel.SetUpLists(categories, shopGroup.CategoryNames);
        _groups.push_back({&shopGroup, &toggle, &panel});
        // Hidden once its lists are built; ShowGroup switches on the panel of the selected tab.
        panel.GetGameObject().SetActive(false);
        if (auto* channel = _customizerShopChannel.Get()) channel->UpdateState();
    }
    // Joined after every tab exists: the group turns the first one on, which shows it.
    _setUped = true;
    // Listens before the toggles join their group, so the change that turns the first one on
    // reaches OnToggleChanged.
    Listen();
    for (const CustomizerUISwitchGroup& group : _groups)
        if (Platform::UI::Toggle* toggle = group.GroupToggle->ToggleComponent()) toggle->SetGroup(_togglesGroup.Get());
    // Covers the case that joining selected no tab. OnToggleChanged is called directly too, in
    // case SetIsOn raised no change; if it did, the second call just refreshes the same panel.
    if (_selectedGroup < 0 && !_groups.empty()) {
        if (Platform::UI::Toggle* first = _groups.front().GroupToggle->ToggleComponent()) first->SetIsOn(true);
        OnToggleChanged();
    }
}

// Called both at set-up and on enabling, so it removes its earlier subscriptions first. Otherwise
// one click would be handled twice.
void CustomizerCategoryGroupSwitch::Listen() {
    _toggleSubscriptions.clear();
    for (const CustomizerUISwitchGroup& group : _groups) {
        if (Platform::UI::Toggle* toggle = group.GroupToggle->ToggleComponent()) {
            toggle->OnValueChanged.UnsubscribeAll(this);
            _toggleSubscriptions.push_back(toggle->OnValueChanged.Subscribe(this, [this](bool) { OnToggleChanged(); }));
        }
    }
}

// Shown again (the shop reopens): the tab that was on comes back, refreshed. (Showing the first
// tab instead would put two panels on screen while the second tab is on.)
void CustomizerCategoryGroupSwitch::OnEnable() {
    // The first enabling can come before SetUpGroups, when there are no tabs to show yet.
    if (!_setUped) return;
    Listen();
    if (const CustomizerUISwitchGroup* selected = SelectedGroup()) ShowGroup(*selected);
    else if (!_groups.empty()) ShowGroup(_groups.front());
}

void CustomizerCategoryGroupSwitch::OnDisable() {
    for (const CustomizerUISwitchGroup& group : _groups)
        if (Platform::UI::Toggle* toggle = group.GroupToggle->ToggleComponent()) toggle->OnValueChanged.UnsubscribeAll(this);
    _toggleSubscriptions.clear();
}

// Ignores the reported value and searches for the toggle that is on, because a tab change may
// report both the one going off and the one coming on. While none is on, the previous panel and
// selection stay. When the selected tab is still the same, its panel is not hidden but refreshed.
void CustomizerCategoryGroupSwitch::OnToggleChanged() {
    for (size_t i = 0; i < _groups.size(); ++i) {
        if (!_groups[i].IsOn()) continue;
        if (_selectedGroup >= 0 && static_cast<size_t>(_selectedGroup) != i)
            _groups[static_cast<size_t>(_selectedGroup)].MainPanel->GetGameObject().SetActive(false);
        _selectedGroup = static_cast<int32_t>(i);
        ShowGroup(_groups[i]);
        return;
    }
}

// The panel is activated and its views are updated before the channel is told, so listeners find
// the screen already current. Views on hidden pages are updated too, and are right when their page
// is opened.
void CustomizerCategoryGroupSwitch::ShowGroup(const CustomizerUISwitchGroup& group) {
    group.MainPanel->GetGameObject().SetActive(true);
    for (const CustomizerCategoryShopList* list : group.MainPanel->ShopLists())
        for (const auto& [config, view] : list->ConfigsShopItems()) view->UpdateState();
    if (auto* channel = _customizerShopChannel.Get()) channel->UpdateState();
}

void CustomizerCategoryGroupSwitch::UpdateSelectedGroup() {
    if (const CustomizerUISwitchGroup* group = SelectedGroup()) ShowGroup(*group);
}

// ---------------------------------------------------------------- buy button, badge, open button

void CustomizerShopButtonCoins::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("coinsChannel", &CustomizerShopButtonCoins::coinsChannel);
    r.Field("customizerShopChannel", &CustomizerShopButtonCoins::customizerShopChannel);
    r.Field("displayCost", &CustomizerShopButtonCoins::displayCost);
    r.Field("customizerShop", &CustomizerShopButtonCoins::customizerShop);
}

void CustomizerShopButtonCoins::Awake() {
    _button = GetComponent<Platform::UI::Button>();
    if (Platform::UI::Button* button = _button.Get())
        button->OnClick.Subscribe(this, [this] {
            if (CustomizerShop* shop = customizerShop.Get()) shop->GetForCoinsButton();
        });
}

// Refreshes once after subscribing, since changes made while the button was disabled were not
// heard.
void CustomizerShopButtonCoins::OnEnable() {
    if (auto* coins = coinsChannel.Get())
        coins->OnCoinsCountChanged.Subscribe(this, [this](const Gameplay::Coins::CoinsCountChangedEventArgs&) {
            UpdateButtonState();
        });
    if (auto* channel = customizerShopChannel.Get())
        channel->CustomizerShopUpdatedEvent.Subscribe(this, [this](const Gameplay::UnitsCustomizer::CustomizerShopUpdatedArgs&) {
            UpdateButtonState();
        });
    UpdateButtonState();
}

void CustomizerShopButtonCoins::OnDisable() {
    if (auto* coins = coinsChannel.Get()) coins->OnCoinsCountChanged.UnsubscribeAll(this);
    if (auto* channel = customizerShopChannel.Get()) channel->CustomizerShopUpdatedEvent.UnsubscribeAll(this);
}

// Without a shop, a selected group or a wallet, the button keeps the price and state it had. The
// channel's notification on a tab change brings in the new group's price.
void CustomizerShopButtonCoins::UpdateButtonState() {
    const CustomizerShop* shop = customizerShop.Get();
    const CustomizeShopGroup* group = shop != nullptr ? shop->SelectedShopGroup() : nullptr;
    const Gameplay::Coins::CoinsCountChannel* coins = coinsChannel.Get();
    if (group == nullptr || coins == nullptr) return;
    const int32_t price = group->CurrentCost();
    if (Platform::UI::Text* text = displayCost.Get()) text->SetText(std::to_string(price));
    if (Platform::UI::Button* button = _button.Get()) button->SetInteractable(coins->CanTakeCoins(price));
}

void CustomizerButtonWarning::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("_shopConfiguration", &CustomizerButtonWarning::_shopConfiguration);
    r.Field("_coinsChannel", &CustomizerButtonWarning::_coinsChannel);
    r.Field("warningObject", &CustomizerButtonWarning::warningObject);
}

void CustomizerButtonWarning::OnEnable() {
    if (auto* coins = _coinsChannel.Get())
        coins->OnCoinsCountChanged.Subscribe(this, [this](const Gameplay::Coins::CoinsCountChangedEventArgs&) {
            UpdateWarning();
        });
    // A new level can unlock items without any change in coins, so the badge is also checked when
    // a level starts.
    Platform::UI::GameEvents::Listen(this, "LevelStarted", [this] { UpdateWarning(); });
    UpdateWarning();
}

void CustomizerButtonWarning::OnDisable() {
    if (auto* coins = _coinsChannel.Get()) coins->OnCoinsCountChanged.UnsubscribeAll(this);
    Platform::UI::GameEvents::UnlistenAll(this);
}

// The badge is on while some group has an item left at a price the wallet covers. A missing
// configuration or wallet turns it off.
void CustomizerButtonWarning::UpdateWarning() {
    const auto* configuration = _shopConfiguration.Get();
    const auto* coins = _coinsChannel.Get();
    SetActive(warningObject, configuration != nullptr && coins != nullptr &&
                                 configuration->IsAnyItemAvailableToBuy(coins->GetCoins()));
}

void CustomizerShopOpenButton::Reflect(Platform::Reflector& r) {
    Super::Reflect(r);
    r.Field("shopButton", &CustomizerShopOpenButton::shopButton);
}

// The open button is hidden once path drawing starts and comes back with the next level.
// shopButton must not be this component's own object or a parent of it: hiding it would run
// OnDisable and drop the listener that shows it again.
void CustomizerShopOpenButton::OnEnable() {
    Platform::UI::GameEvents::Listen(this, "LevelStarted", [this] { SetActive(shopButton, true); });
    Platform::UI::GameEvents::Listen(this, "PathDrawingStart", [this] { SetActive(shopButton, false); });
}

void CustomizerShopOpenButton::OnDisable() { Platform::UI::GameEvents::UnlistenAll(this); }

}  // namespace Interface::CustomizerUI

IRONVALE_REGISTER_COMPONENT(Interface::CustomizerUI::CustomizerShopItem)
IRONVALE_REGISTER_COMPONENT(Interface::CustomizerUI::CustomizerCategoryShopList)
IRONVALE_REGISTER_COMPONENT(Interface::CustomizerUI::CustomizerGroupPanel)
IRONVALE_REGISTER_COMPONENT(Interface::CustomizerUI::CategoryGroupToggle)
IRONVALE_REGISTER_COMPONENT(Interface::CustomizerUI::CustomizerCategoryGroupSwitch)
IRONVALE_REGISTER_COMPONENT(Interface::CustomizerUI::CustomizerShopButtonCoins)
IRONVALE_REGISTER_COMPONENT(Interface::CustomizerUI::CustomizerButtonWarning)
IRONVALE_REGISTER_COMPONENT(Interface::CustomizerUI::CustomizerShopOpenButton)
