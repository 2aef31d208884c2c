#include "src/platform/file_dialogs.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "core/fileio/win32_text.h"
#include "src/platform/native_dialog.h"

namespace rv {

namespace {

// COM for the calling thread while a dialog is up; the dialogs want a
// single-threaded apartment.
struct ComScope {
    HRESULT hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ~ComScope() {
        if (SUCCEEDED(hr)) ::CoUninitialize();
    }
};

// Releases a COM interface on every way out.
template <class T>
struct Ref {
    T* p = nullptr;
    ~Ref() {
        if (p) p->Release();
    }
    T* operator->() const { return p; }
};

std::string unavailable(HRESULT hr) {
    return std::string("No file dialog is available: ") + win32::error_text(static_cast<unsigned long>(hr));
}

// "*.sor;*.trc"; an extension "*" stands for every file.
std::wstring patterns(const FileFilter& f) {
    std::wstring out;
    for (const std::string& ext : f.extensions) {
        if (!out.empty()) out += L';';
        out += ext == "*" ? L"*.*" : L"*." + win32::to_wide(ext);
    }
    return out;
}

// The filters as the dialog takes them; the texts live in `names` and `specs`.
void set_filters(IFileDialog* dialog, const std::vector<FileFilter>& filters) {
    if (filters.empty()) return;
    std::vector<std::wstring> names, specs;
    for (const FileFilter& f : filters) {
        names.push_back(win32::to_wide(f.name));
        specs.push_back(patterns(f));
    }
    std::vector<COMDLG_FILTERSPEC> table;
    for (std::size_t i = 0; i < filters.size(); ++i) table.push_back({names[i].c_str(), specs[i].c_str()});
    dialog->SetFileTypes(static_cast<UINT>(table.size()), table.data());
    dialog->SetFileTypeIndex(1);
}

// Opens the dialog in `folder` when that names an existing folder.
void set_start_folder(IFileDialog* dialog, const std::string& folder) {
    if (folder.empty()) return;
    Ref<IShellItem> item;
    if (SUCCEEDED(::SHCreateItemFromParsingName(win32::to_wide(folder).c_str(), nullptr, IID_PPV_ARGS(&item.p))))
        dialog->SetFolder(item.p);
}

// Shows the dialog and gives the chosen path; nothing when the user cancelled.
DialogResult show(IFileDialog* dialog, const std::string& title) {
    dialog->SetTitle(win32::to_wide(title).c_str());
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_FORCEFILESYSTEM);
    HRESULT shown = S_OK;
    {
        // Owned by the main window, the dialog stays above it and the window
        // takes no input until it closes.
        const NativeDialogScope up;
        shown = dialog->Show(static_cast<HWND>(native_dialog_owner()));
    }
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::optional<std::string>{};
    if (FAILED(shown)) return fail(unavailable(shown));
    Ref<IShellItem> item;
    if (FAILED(dialog->GetResult(&item.p))) return std::optional<std::string>{};
    wchar_t* path = nullptr;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) return std::optional<std::string>{};
    std::string chosen = win32::to_utf8(path);
    ::CoTaskMemFree(path);
    return std::optional<std::string>{std::move(chosen)};
}

template <class Dialog>
HRESULT create(REFCLSID kind, Ref<Dialog>& dialog) {
    return ::CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog.p));
}

// The common item dialogs of Windows.
class NativeFileDialogs final : public FileDialogs {
public:
    DialogResult open_file(const std::string& title, const std::vector<FileFilter>& filters) override {
        ComScope com;
        Ref<IFileOpenDialog> dialog;
        if (const HRESULT hr = create(CLSID_FileOpenDialog, dialog); FAILED(hr)) return fail(unavailable(hr));
        set_filters(dialog.p, filters);
        FILEOPENDIALOGOPTIONS options = 0;
        dialog->GetOptions(&options);
        dialog->SetOptions(options | FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST);
        return show(dialog.p, title);
    }

    DialogResult save_file(const std::string& title, const std::string& suggested_name, const FileFilter& filter,
                           const std::string& start_folder) override {
        ComScope com;
        Ref<IFileSaveDialog> dialog;
        if (const HRESULT hr = create(CLSID_FileSaveDialog, dialog); FAILED(hr)) return fail(unavailable(hr));
        set_filters(dialog.p, {filter});
        // A name typed without an extension gets the filter's.
        if (!filter.extensions.empty() && filter.extensions.front() != "*")
            dialog->SetDefaultExtension(win32::to_wide(filter.extensions.front()).c_str());
        dialog->SetFileName(win32::to_wide(suggested_name).c_str());
        set_start_folder(dialog.p, start_folder);
        FILEOPENDIALOGOPTIONS options = 0;
        dialog->GetOptions(&options);
        dialog->SetOptions(options | FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST);
        return show(dialog.p, title);
    }

    DialogResult pick_folder(const std::string& title, const std::string& start_folder) override {
        ComScope com;
        Ref<IFileOpenDialog> dialog;
        if (const HRESULT hr = create(CLSID_FileOpenDialog, dialog); FAILED(hr)) return fail(unavailable(hr));
        FILEOPENDIALOGOPTIONS options = 0;
        dialog->GetOptions(&options);
        dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_PATHMUSTEXIST);
        set_start_folder(dialog.p, start_folder);
        return show(dialog.p, title);
    }
};

}  // namespace

// Windows has its own dialogs; there is no helper program to look for.
std::unique_ptr<FileDialogs> make_native_file_dialogs(std::optional<std::string>) {
    return std::make_unique<NativeFileDialogs>();
}

}  // namespace rv
