/*
 * Builds the first scene around a layer that reads the welcome file and starts it playing.
 * createScene makes the layer, whose constructor registers the loaders and whose init then reads
 * the file with them.
 */
#include "Classes/app/StartScene.h"

#include "Classes/app/DialogLayer.h"
#include "Classes/app/StartLayer.h"
#include "engine/scenefile/loader_registry.h"
#include "engine/scenefile/scene_reader.h"

stage::Scene* StartScene::createScene() {
    stage::Scene* scene = stage::Scene::create();
    // A layer that fails to initialise leaves a plain empty scene, so the launch still has one to
    // run.
    if (StartScene* layer = create())
        scene->addChild(layer);
    return scene;
}

StartScene* StartScene::create() {
    return stage::createNode<StartScene>();
}

StartScene::StartScene() {
    // Done in the constructor because init reads a file whose root class needs the "StartLayer"
    // loader.
    stage::NodeLoaderRegistry& registry = stage::NodeLoaderRegistry::shared();
    registry.registerLoader("StartLayer", StartLayerLoader::loader());
    registry.registerLoader("DialogLayer", DialogLayerLoader::loader());
}

StartScene::~StartScene() = default;

bool StartScene::init() {
    if (!stage::Layer::init())
        return false;
    stage::SceneReader* reader = stage::SceneReader::create(stage::NodeLoaderRegistry::shared());
    stage::Node* root = reader->readFile("Welcome.ccbi", this);
    if (root) {
        root->setAnchor({0, 0});
        // Running at once: the welcome timeline moves before the scene is first drawn.
        root->onEnterStage();
        addChild(root);
    }
    return true;
}
