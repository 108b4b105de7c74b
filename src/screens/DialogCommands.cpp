// DialogCommands.cpp: the screens' script commands "opendialog NAME" and "closedialog NAME",
// which show or close the screen on the object NAME (active or not) as the game would, so one
// screen can be checked alone.
#include <string>
#include <vector>

#include "engine/App.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ScriptCommands.h"
#include "screens/ScreenComponents.h"
#include "screens/UIDialog.h"

void registerScreenScriptCommands(engine::ScriptCommands& commands) {
    commands.add("opendialog", {"opendialog NAME", engine::ScriptCommands::words(1, "opendialog wants one object name"),
                                [](engine::ScriptActions& a, const std::vector<std::string>& args, std::string& error) {
                                    engine::GameObject* obj = a.app().scene().FindIncludingInactive(args[0]);
                                    UIDialog* dialog = obj ? obj->GetComponent<UIDialog>() : nullptr;
                                    if (!dialog) {
                                        error = "no screen on an object named '" + args[0] + "'";
                                        return false;
                                    }
                                    dialog->Show(true);
                                    return true;
                                }});
    commands.add("closedialog",
                 {"closedialog NAME", engine::ScriptCommands::words(1, "closedialog wants one object name"),
                  [](engine::ScriptActions& a, const std::vector<std::string>& args, std::string& error) {
                      engine::GameObject* obj = a.app().scene().FindIncludingInactive(args[0]);
                      UIDialog* dialog = obj ? obj->GetComponent<UIDialog>() : nullptr;
                      if (!dialog) {
                          error = "no screen on an object named '" + args[0] + "'";
                          return false;
                      }
                      if (obj->activeSelf()) dialog->Close(false);  // a screen not on show stays as it is
                      return true;
                  }});
}
