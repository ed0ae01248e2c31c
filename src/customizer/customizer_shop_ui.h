#pragma once
// The shop's screens: one tab per shop group (a toggle and a panel), one list per category in a
// panel, one view per item in a list (locked with the level that opens it, not owned, owned, worn,
// or flashed by the roulette), the buy-for-coins button with the next price, the badge that says
// something can be bought, and the HUD button that opens the shop before the first path.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "customizer/customizer_category.h"
#include "customizer/customizer_shop_configuration.h"
#include "flow/coins_count_channel.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/core/game_object.h"
#include "platform/math.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"


namespace Interface::CustomizerUI {

using Gameplay::UnitsCustomizer::CustomizerCategory;
using Gameplay::UnitsCustomizer::CustomizerObjectConfig;
using Gameplay::UnitsCustomizer::CustomizeShopGroup;

// One item of one category.
class CustomizerShopItem final : public Platform::Component {
public:
    IRONVALE_COMPONENT(CustomizerShopItem, Platform::Component)
    static void Reflect(Platform::Reflector& r);
    void Awake() override;
    void OnDestroy() override;

    // What the view shows now, for tests and traces.
    enum class View : int32_t { Empty = 0, Locked = 1, NotBought = 2, Selected = 3, Roulette = 4 };

    void SetUp(CustomizerCategory* category, const CustomizerObjectConfig* item);
    void UpdateState();
    void SetUpState(bool isLocked, bool isBought, bool isSelected);
    void SetLockedView();
    void SetNotBoughtView();
    void SetSelectedView();
    void SetNotSelectedView();
    void EmptyView();
    void SetHighLighted();
    void UnSetHighLighted();
    void SetRouletteSelectedView();
    void UnSetRouletteSelectedView();
    // Wears the item when the last refresh found it unlocked and owned.
    void Select();
    // A list that pages turns to this item's page (the flashed one, the bought one).
    void ShowOnItsPage();

    [[nodiscard]] View CurrentView() const { return _view; }
    [[nodiscard]] CustomizerCategory* Category() const { return _category; }
    [[nodiscard]] const CustomizerObjectConfig* Config() const { return _config; }
    // The icon shows the item's own picture (false: the neutral tile).
    [[nodiscard]] bool ShowsIcon() const { return _showsIcon; }

    bool IsLocked = false;
    bool IsBought = false;
    bool IsSelected = false;

private:
    void ShowIcon();

    std::string _lockedTextFormat = "lvl {0}";
    bool _highlightBackground = true;
    Platform::Ref<Platform::UI::Image> _highLightImage;
    Platform::Ref<Platform::GameObject> _lockedView;
    Platform::Ref<Platform::GameObject> _selectedView;
    Platform::Ref<Platform::GameObject> _notBoughtView;
    Platform::Ref<Platform::GameObject> _rouletteSelectedView;
    Platform::Ref<Platform::UI::Text> _lockedLevelText;
    Platform::Ref<Platform::UI::Image> _icon;
    Platform::Color _placeholderColor{0.36f, 0.40f, 0.48f, 1.f};
    Platform::Ref<Platform::GameObject> selectSoundSpawnPrefab;

    CustomizerCategory* _category = nullptr;
    const CustomizerObjectConfig* _config = nullptr;
    Platform::Subscription _categorySubscription;
    View _view = View::Empty;
    bool _showsIcon = false;
};

// The items of one category, default item first. When there are more than `_itemsPerPage`, the
// list shows one page at a time with its arrows.
class CustomizerCategoryShopList final : public Platform::Component {
public:
    IRONVALE_COMPONENT(CustomizerCategoryShopList, Platform::Component)
    static void Reflect(Platform::Reflector& r);
    void Awake() override;

    using ItemViews = std::vector<std::pair<const CustomizerObjectConfig*, CustomizerShopItem*>>;
    const ItemViews& SetUpList(CustomizerCategory* category, const std::string& titleKey = {});

    [[nodiscard]] CustomizerCategory* Category() const { return _category; }
    [[nodiscard]] const ItemViews& ConfigsShopItems() const { return _configsShopItems; }
    [[nodiscard]] CustomizerShopItem* ViewOf(const CustomizerObjectConfig* item) const;

    [[nodiscard]] int32_t PageCount() const;
    [[nodiscard]] int32_t Page() const { return _page; }
    void ShowPage(int32_t page);
    // The page that holds the item's view.
    void ShowItem(const CustomizerObjectConfig* item);

private:
    Platform::Ref<Platform::GameObject> _listParent;
    Platform::Ref<CustomizerShopItem> _shopItemPrefab;
    Platform::Ref<Platform::UI::Text> _titleText;
    Platform::Ref<Platform::UI::Button> _previousPage;
    Platform::Ref<Platform::UI::Button> _nextPage;
    int32_t _itemsPerPage = 0;  // 0: every item at once

    CustomizerCategory* _category = nullptr;
    ItemViews _configsShopItems;
    int32_t _page = 0;
};

// One tab's contents: a list per category.
class CustomizerGroupPanel final : public Platform::Component {
public:
    IRONVALE_COMPONENT(CustomizerGroupPanel, Platform::Component)
    static void Reflect(Platform::Reflector& r);

    const std::vector<CustomizerCategoryShopList*>& SetUpLists(const std::vector<CustomizerCategory*>& categories,
                                                               const std::vector<std::string>& titleKeys = {});
    [[nodiscard]] const std::vector<CustomizerCategoryShopList*>& ShopLists() const { return _shopLists; }

private:
    Platform::Ref<CustomizerCategoryShopList> _shopListPrefab;
    Platform::Ref<Platform::GameObject> _listsParent;
    std::vector<CustomizerCategoryShopList*> _shopLists;
};

// One tab's toggle: its title takes one colour when on, another when off.
class CategoryGroupToggle final : public Platform::Component {
public:
    IRONVALE_COMPONENT(CategoryGroupToggle, Platform::Component)
    static void Reflect(Platform::Reflector& r);
    void Awake() override;
    void Start() override;

    // `name` is a text key when the title is localized, else the title itself.
    void SetName(const std::string& name);
    void UpdateTextColor();
    [[nodiscard]] Platform::UI::Toggle* ToggleComponent() const { return _toggleComponent.Get(); }

private:
    Platform::Color _enabledTextColor{1.f, 1.f, 1.f, 1.f};
    Platform::Color _disabledTextColor{0.6f, 0.64f, 0.7f, 1.f};
    Platform::Ref<Platform::UI::Text> _nameText;
    Platform::Ref<Platform::UI::Toggle> _toggleComponent;
};

struct CustomizerUISwitchGroup {
    const CustomizeShopGroup* ShopGroup = nullptr;
    CategoryGroupToggle* GroupToggle = nullptr;  // its tab toggle
    CustomizerGroupPanel* MainPanel = nullptr;
    [[nodiscard]] bool IsOn() const;
};

// The tabs: built once from the shop's groups; the tab shown is the one whose toggle turned on last.
class CustomizerCategoryGroupSwitch final : public Platform::Component {
public:
    IRONVALE_COMPONENT(CustomizerCategoryGroupSwitch, Platform::Component)
    static void Reflect(Platform::Reflector& r);
    void OnEnable() override;
    void OnDisable() override;

    void SetUpGroups(const std::vector<CustomizeShopGroup>& shopGroups);
    // Refreshes every item view of the selected tab and tells the shop channel.
    void UpdateSelectedGroup();

    [[nodiscard]] const std::vector<CustomizerUISwitchGroup>& Groups() const { return _groups; }
    // Null until a toggle turned on.
    [[nodiscard]] const CustomizerUISwitchGroup* SelectedGroup() const {
        return _selectedGroup >= 0 ? &_groups[static_cast<size_t>(_selectedGroup)] : nullptr;
    }
    [[nodiscard]] bool IsSetUp() const { return _setUped; }

private:
    void Listen();
    void OnToggleChanged();
    void ShowGroup(const CustomizerUISwitchGroup& group);

    Platform::Ref<Gameplay::UnitsCustomizer::CustomizerShopChannel> _customizerShopChannel;
    Platform::Ref<Platform::UI::ToggleGroup> _togglesGroup;
    Platform::Ref<Platform::GameObject> _togglesParent;
    Platform::Ref<CategoryGroupToggle> _categoryGroupTogglePrefab;
    Platform::Ref<Platform::GameObject> _groupPaneldParent;
    Platform::Ref<CustomizerGroupPanel> _customizerGroupPanelPrefab;
    std::vector<CustomizerUISwitchGroup> _groups;
    int32_t _selectedGroup = -1;
    bool _setUped = false;
    std::vector<Platform::Subscription> _toggleSubscriptions;
};

class CustomizerShop;

// The buy-for-coins button: the next price of the shown tab; usable when the wallet holds it.
class CustomizerShopButtonCoins final : public Platform::Component {
public:
    IRONVALE_COMPONENT(CustomizerShopButtonCoins, Platform::Component)
    static void Reflect(Platform::Reflector& r);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateButtonState();

private:
    Platform::Ref<Gameplay::Coins::CoinsCountChannel> coinsChannel;
    Platform::Ref<Gameplay::UnitsCustomizer::CustomizerShopChannel> customizerShopChannel;
    Platform::Ref<Platform::UI::Text> displayCost;
    Platform::Ref<CustomizerShop> customizerShop;
    Platform::Ref<Platform::UI::Button> _button;
};

// The badge: shown while something can be bought for the coins held.
class CustomizerButtonWarning final : public Platform::Component {
public:
    IRONVALE_COMPONENT(CustomizerButtonWarning, Platform::Component)
    static void Reflect(Platform::Reflector& r);
    void OnEnable() override;
    void OnDisable() override;

    void UpdateWarning();

private:
    Platform::Ref<Gameplay::UnitsCustomizer::CustomizerShopConfiguration> _shopConfiguration;
    Platform::Ref<Gameplay::Coins::CoinsCountChannel> _coinsChannel;
    Platform::Ref<Platform::GameObject> warningObject;
};

// The HUD's open-shop button: there from the level's start until the player starts drawing.
class CustomizerShopOpenButton final : public Platform::Component {
public:
    IRONVALE_COMPONENT(CustomizerShopOpenButton, Platform::Component)
    static void Reflect(Platform::Reflector& r);
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Ref<Platform::GameObject> shopButton;
};

}  // namespace Interface::CustomizerUI
